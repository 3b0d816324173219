// Named loggers for the media engines: every line says which engine wrote it, so the voice, webcam and call
// engines of one window can be told apart in the console. Debug lines appear only in development builds.
// Errors are written as their name and message: the host's log receives a console line as text only, where an
// error object reads "[object DOMException]".
export interface MediaLogger {
  debug(...args: unknown[]): void
  warn(...args: unknown[]): void
  error(...args: unknown[]): void
}

const isErrorLike = (value: unknown): value is { name: string; message: unknown } =>
  value instanceof Error || (typeof DOMException !== 'undefined' && value instanceof DOMException)

/** An error as "Name: message" (its name alone without a message); any other value as it is. */
export function loggable(value: unknown): unknown {
  if (!isErrorLike(value)) return value
  return value.message ? `${value.name}: ${String(value.message)}` : value.name
}

export function createLogger(name: string): MediaLogger {
  const prefix = `[korvex:${name}]`
  const line = (args: unknown[]) => [prefix, ...args.map(loggable)]
  return {
    debug: (...args) => {
      if (import.meta.env.DEV) console.debug(...line(args))
    },
    warn: (...args) => console.warn(...line(args)),
    error: (...args) => console.error(...line(args)),
  }
}
