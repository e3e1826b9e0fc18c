// The WebSocket to the server: one session (with its own engine) while it is open.

export class Connection {
  constructor(handlers) {
    this.handlers = handlers;
    this.socket = null;
  }

  get open() {
    return this.socket !== null && this.socket.readyState === WebSocket.OPEN;
  }

  // Opens a new session unless one is open or opening.
  connect() {
    if (this.socket && this.socket.readyState <= WebSocket.OPEN) return;
    const socket = new WebSocket(`ws://${location.host}/ws`);
    this.socket = socket;
    socket.addEventListener('message', (event) => {
      const message = JSON.parse(event.data);
      this.handlers[message.type]?.(message);
    });
    socket.addEventListener('close', () => {
      if (this.socket === socket) this.socket = null;
      this.handlers.closed?.();
    });
  }

  send(message) {
    if (this.open) this.socket.send(typeof message === 'string' ? message : JSON.stringify(message));
  }
}
