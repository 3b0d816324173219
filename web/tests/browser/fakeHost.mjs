// A stand-in for the desktop host's bridge, installed in the page before its scripts (page.addInitScript),
// so the built application runs as it would inside the host. The test steers it through window.__fakeHost.

/**
 * Runs inside the page. `config.check` is what the updater's check answers: { update } or { reject }.
 * `config.screen` ({sources: [{kind, id, name, width, height, thumbnail (true: a generated PNG)}]}) makes it
 * list those sources and stream JPEG frames of a moving picture for a started capture, as the host does.
 */
export function installFakeHostBridge(config) {
  const host = { config, calls: [], channels: new Map(), download: null }
  let nextChannel = 1
  class Channel {
    constructor(onmessage) {
      this.id = nextChannel++
      this.onmessage = onmessage || null
      host.channels.set(this.id, this)
    }
    close() {
      host.channels.delete(this.id)
    }
    toJSON() {
      return { __korvexChannel: this.id }
    }
  }
  const commands = {
    'plugin:app|version': () => '1.7.4',
    'plugin:updater|check': () => {
      if (host.config.check?.reject) throw host.config.check.reject
      return host.config.check?.update ?? null
    },
    list_screen_sources: () => {
      if (!host.config.screen) throw 'Command list_screen_sources not found'
      return host.config.screen.sources.map((source) => ({ ...source, thumbnail: source.thumbnail ? picture(160, 100, 0, 'image/png') : '' }))
    },
    start_screen_capture: (args) => {
      endCapture()
      const source = host.config.screen?.sources.find((s) => s.kind === args.kind && s.id === args.id)
      if (!source) throw args.kind === 'window' ? 'Window not found' : 'Monitor not found'
      const channel = host.channels.get(args.onEvent.id)
      let n = 0
      const send = () => {
        const b64 = picture(source.width, source.height, (n += 1), 'image/jpeg')
        channel?.onmessage?.({ event: 'frame', data: { b64, width: source.width, height: source.height } })
        host.framesSent += 1
      }
      host.capture = { channel, timer: setInterval(send, Math.round(1000 / Math.min(60, Math.max(1, args.fps || 1)))) }
      return null
    },
    stop_screen_capture: () => {
      endCapture()
      return null
    },
    'plugin:updater|download_and_install': (args) =>
      new Promise((resolve, reject) => {
        host.download = { channel: host.channels.get(args.onEvent.id), resolve, reject }
      }),
    'plugin:process|exit': () => null,
    'plugin:process|restart': () => null,
  }
  host.send = (message) => host.download.channel.onmessage(message)
  host.framesSent = 0
  host.capture = null
  /** A picture that changes with `n`, as Base64 of the given image type. */
  function picture(width, height, n, type) {
    const canvas = document.createElement('canvas')
    canvas.width = width
    canvas.height = height
    const g = canvas.getContext('2d')
    g.fillStyle = `hsl(${(n * 37) % 360} 70% 45%)`
    g.fillRect(0, 0, width, height)
    g.fillStyle = '#fff'
    g.fillRect((n * 16) % width, height / 3, width / 8, height / 3)
    return canvas.toDataURL(type, 0.6).split(',')[1]
  }
  /** Ends the running capture the way the host does: its channel hears "ended". */
  function endCapture() {
    if (!host.capture) return
    clearInterval(host.capture.timer)
    host.capture.channel?.onmessage?.({ event: 'ended' })
    host.capture = null
  }
  window.__fakeHost = host
  window.__KORVEX__ = {
    async invoke(command, args = {}) {
      host.calls.push({ command, args: JSON.parse(JSON.stringify(args)) })
      const run = commands[command]
      if (!run) throw `Command ${command} not found`
      return run(args)
    },
    Channel,
    listen: () => () => {},
    metadata: { label: 'main' },
    ready: Promise.resolve(),
  }
}
