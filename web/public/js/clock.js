// The two game clocks: milliseconds left for White and Black, one of them running.

const TICK_MS = 100;

export class Clocks {
  constructor(onTick, onFlag) {
    this.onTick = onTick;
    this.onFlag = onFlag;
    this.left = { w: 0, b: 0 };
    this.running = null;
    this.since = 0;
    this.timer = null;
  }

  reset(ms) {
    this.stop();
    this.left = { w: ms, b: ms };
    this.onTick();
  }

  // Milliseconds left for a side right now.
  remaining(side) {
    const spent = this.running === side ? performance.now() - this.since : 0;
    return Math.max(0, Math.round(this.left[side] - spent));
  }

  start(side) {
    this.stop();
    this.running = side;
    this.since = performance.now();
    this.timer = setInterval(() => this.tick(), TICK_MS);
    this.onTick();
  }

  stop() {
    if (this.running) this.left[this.running] = this.remaining(this.running);
    this.running = null;
    clearInterval(this.timer);
    this.timer = null;
    this.onTick();
  }

  add(side, ms) {
    this.left[side] += ms;
  }

  snapshot() {
    return { w: this.remaining('w'), b: this.remaining('b') };
  }

  restore(snapshot) {
    this.stop();
    this.left = { ...snapshot };
    this.onTick();
  }

  tick() {
    const side = this.running;
    this.onTick();
    if (side && this.remaining(side) === 0) {
      this.stop();
      this.onFlag(side);
    }
  }
}

// 5:00, 0:42, 0:09.3: tenths of a second only in the last ten seconds.
export function formatClock(ms) {
  if (ms < 10000) return `0:0${(Math.floor(ms / 100) / 10).toFixed(1)}`;
  const seconds = Math.floor(ms / 1000);
  const hours = Math.floor(seconds / 3600);
  const minutes = Math.floor((seconds % 3600) / 60);
  const rest = String(seconds % 60).padStart(2, '0');
  return hours ? `${hours}:${String(minutes).padStart(2, '0')}:${rest}` : `${minutes}:${rest}`;
}
