// The WebSocket to the server: one session (with its own engine) while it is open.

const NO_SERVER = 'The connection to the server is lost.';

export class Connection {
  constructor(handlers) {
    this.handlers = handlers;
    this.socket = null;
    this.ready = null;
  }

  get open() {
    return this.socket !== null && this.socket.readyState === WebSocket.OPEN;
  }

  // Opens a new session unless one is open or opening. Resolves with null once its engine is
  // ready, or with the reason it has none (the server is full, stopped or unreachable).
  connect() {
    if (this.socket && this.socket.readyState <= WebSocket.OPEN) return this.ready;
    const socket = new WebSocket(`ws://${location.host}/ws`);
    this.socket = socket;
    // A session that the server ended has said why; a closed one without that was lost.
    let ended = false;
    this.ready = new Promise((resolve) => {
      socket.addEventListener('message', (event) => {
        const message = JSON.parse(event.data);
        if (message.type === 'ready') resolve(null);
        if (message.type === 'ended') {
          ended = true;
          resolve(message.message);
        }
        this.handlers[message.type]?.(message);
      });
      socket.addEventListener('close', () => {
        resolve(NO_SERVER);
        if (this.socket === socket) this.socket = null;
        if (!ended) this.handlers.closed?.(NO_SERVER);
      });
    });
    return this.ready;
  }

  send(message) {
    if (this.open) this.socket.send(typeof message === 'string' ? message : JSON.stringify(message));
  }
}
