// The sounds a page starts, by path ("/sounds/dm.mp3"), in `window.__sounds`: the call sounds play on media
// elements, the room's cues on the window's audio graph. A cue's sound is known by the file its bytes were read
// from, followed from the request through the decoding to the source that plays it.
export function recordSounds() {
  window.__sounds = []
  const note = (url) => {
    const path = new URL(url, location.href).pathname
    if (path.startsWith('/sounds/')) window.__sounds.push(path)
  }
  const play = HTMLMediaElement.prototype.play
  HTMLMediaElement.prototype.play = function (...args) {
    if (this.src) note(this.src)
    return play.apply(this, args)
  }

  const fileOf = new WeakMap()
  const open = XMLHttpRequest.prototype.open
  XMLHttpRequest.prototype.open = function (method, url, ...rest) {
    fileOf.set(this, String(url))
    return open.call(this, method, url, ...rest)
  }
  const response = Object.getOwnPropertyDescriptor(XMLHttpRequest.prototype, 'response')
  Object.defineProperty(XMLHttpRequest.prototype, 'response', {
    ...response,
    get() {
      const body = response.get.call(this)
      if (body instanceof ArrayBuffer && fileOf.has(this)) fileOf.set(body, fileOf.get(this))
      return body
    },
  })
  const decode = BaseAudioContext.prototype.decodeAudioData
  BaseAudioContext.prototype.decodeAudioData = function (bytes, ...rest) {
    const file = fileOf.get(bytes)
    return decode.call(this, bytes, ...rest).then((sound) => {
      if (file) fileOf.set(sound, file)
      return sound
    })
  }
  const start = AudioBufferSourceNode.prototype.start
  AudioBufferSourceNode.prototype.start = function (...args) {
    if (fileOf.has(this.buffer)) note(fileOf.get(this.buffer))
    return start.apply(this, args)
  }
}
