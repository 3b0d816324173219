// The lobby's background tile: thin line doodles (hearts, stars, envelopes, speech bubbles, sparkles and
// smiling faces) on a 480 by 480 tile, drawn faintly so the lists stay readable above it.

const heart = (x: number, y: number, s: number) =>
  `<path transform="translate(${x} ${y}) scale(${s})" d="M0 6C-6 0-12 4-10 10c2 5 10 10 10 10s8-5 10-10c2-6-4-10-10-4z"/>`
const star = (x: number, y: number, s: number) =>
  `<path transform="translate(${x} ${y}) scale(${s})" d="M0-11 3-3.5 11-3.5 4.5 1.5 7 9.5 0 4.5-7 9.5-4.5 1.5-11-3.5-3-3.5z"/>`
const envelope = (x: number, y: number, s: number) =>
  `<g transform="translate(${x} ${y}) scale(${s})"><rect x="-12" y="-8" width="24" height="16" rx="2"/><path d="M-12-7 0 2 12-7"/></g>`
const bubble = (x: number, y: number, s: number) =>
  `<path transform="translate(${x} ${y}) scale(${s})" d="M-12-9h24a3 3 0 0 1 3 3v10a3 3 0 0 1-3 3H-2l-7 6v-6h-3a3 3 0 0 1-3-3V-6a3 3 0 0 1 3-3z"/>`
const sparkle = (x: number, y: number, s: number) =>
  `<path transform="translate(${x} ${y}) scale(${s})" d="M0-10C1-3 3-1 10 0 3 1 1 3 0 10-1 3-3 1-10 0-3-1-1-3 0-10z"/>`
const smile = (x: number, y: number, s: number) =>
  `<g transform="translate(${x} ${y}) scale(${s})"><circle r="11"/><path d="M-5 3q5 5 10 0"/><path d="M-4-3v1M4-3v1"/></g>`

const DOODLES = [
  heart(40, 40, 1.4), star(130, 70, 1.3), envelope(230, 35, 1.2), bubble(340, 60, 1.2), sparkle(430, 40, 1.1),
  smile(60, 150, 1.3), sparkle(170, 160, 0.9), heart(270, 140, 1.1), star(380, 160, 1), envelope(450, 130, 1),
  bubble(40, 260, 1.1), star(140, 250, 1.1), smile(240, 240, 1.2), sparkle(330, 250, 1.3), heart(430, 250, 1.3),
  envelope(70, 350, 1.3), heart(170, 340, 1), bubble(260, 350, 1.3), smile(370, 340, 1.1), star(460, 360, 0.9),
  sparkle(40, 440, 1), star(130, 440, 1.4), sparkle(220, 440, 0.8), heart(300, 440, 1.2), bubble(410, 440, 1),
].join('')

const TILE =
  '<svg xmlns="http://www.w3.org/2000/svg" width="480" height="480" viewBox="0 0 480 480">' +
  `<g fill="none" stroke="#363123" stroke-opacity="0.07" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round">${DOODLES}</g></svg>`

/** The tile as a CSS image value, for the variable --chat-doodle-bg. */
export const CHAT_DOODLE_BG = `url("data:image/svg+xml;charset=utf-8,${encodeURIComponent(TILE)}")`
