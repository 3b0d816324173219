// Named loggers for the media engines: every line says which engine wrote it, so the voice, webcam and call
// engines of one window can be told apart in the console. Debug lines appear only in development builds.
export interface MediaLogger {
  debug(...args: unknown[]): void
  warn(...args: unknown[]): void
  error(...args: unknown[]): void
}

export function createLogger(name: string): MediaLogger {
  const prefix = `[korvex:${name}]`
  return {
    debug: (...args) => {
      if (import.meta.env.DEV) console.debug(prefix, ...args)
    },
    warn: (...args) => console.warn(prefix, ...args),
    error: (...args) => console.error(prefix, ...args),
  }
}
