// Starts the stand-in: `node service/src/main.mjs` (or `npm start` in service/). The port comes from
// KORVEX_SERVICE_PORT (default 8787) and the address from KORVEX_SERVICE_HOST (default 127.0.0.1); the first
// line printed is the address it listens on.
import { createService } from './server.mjs'

const port = Number(process.env.KORVEX_SERVICE_PORT ?? 8787)
const host = process.env.KORVEX_SERVICE_HOST ?? '127.0.0.1'
const allowedOrigins = (process.env.KORVEX_SERVICE_ALLOWED_ORIGINS ?? '')
  .split(',')
  .map((o) => o.trim())
  .filter(Boolean)

try {
  const service = await createService({ port, host, allowedOrigins })
  console.log(`korvex service stand-in listening on ${service.url}`)
  const stop = () => service.close().then(() => process.exit(0))
  process.on('SIGINT', stop)
  process.on('SIGTERM', stop)
} catch (error) {
  console.error(`korvex service stand-in could not start: ${error.message}`)
  process.exit(1)
}
