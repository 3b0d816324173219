// Starts the realtime side alone on a loopback port, over a plain HTTP server that answers 404 to everything
// else: for tests of the socket protocol that need no REST side.
import http from 'node:http'
import { attachRealtime } from './index.mjs'

export async function startRealtimeStandIn(store, options = {}) {
  const server = http.createServer((req, res) => {
    res.writeHead(404, { 'Content-Type': 'application/json' })
    res.end('{"code":"NOT_FOUND","message":"Not found."}')
  })
  const realtime = attachRealtime(server, store, options)
  await new Promise((resolve, reject) => {
    server.once('error', reject)
    server.listen(0, '127.0.0.1', resolve)
  })
  const url = `http://127.0.0.1:${server.address().port}`
  return {
    url,
    realtime,
    close: () =>
      new Promise((resolve) => {
        realtime.close()
        server.closeAllConnections?.()
        server.close(() => resolve())
      }),
  }
}
