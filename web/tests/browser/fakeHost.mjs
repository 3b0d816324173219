// A stand-in for the desktop host's bridge, installed in the page before its scripts (page.addInitScript),
// so the built application runs as it would inside the host. The test steers it through window.__fakeHost.

/** Runs inside the page. `config.check` is what the updater's check answers: { update } or { reject }. */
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
      if (host.config.check.reject) throw host.config.check.reject
      return host.config.check.update ?? null
    },
    'plugin:updater|download_and_install': (args) =>
      new Promise((resolve, reject) => {
        host.download = { channel: host.channels.get(args.onEvent.id), resolve, reject }
      }),
    'plugin:process|exit': () => null,
    'plugin:process|restart': () => null,
  }
  host.send = (message) => host.download.channel.onmessage(message)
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
