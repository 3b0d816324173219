// The tab icons: 90 by 90 pictures filled with one warm vertical gradient. They are our own constant SVG
// texts, shown as images (data addresses) so that no markup is ever injected into the page.

const GRADIENT =
  '<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">' +
  '<stop offset="0" stop-color="#F6BC4E"/><stop offset="1" stop-color="#DC872A"/></linearGradient></defs>'

const svg = (body: string) =>
  `<svg xmlns="http://www.w3.org/2000/svg" width="90" height="90" viewBox="0 0 90 90">${GRADIENT}<g fill="url(#g)">${body}</g></svg>`

export const TAB_ICON_SVG = {
  // A house: roof, walls and a door cut out.
  rooms: svg(
    '<path d="M45 8 4 44h12v38h22V60h14v22h22V44h12z"/>',
  ),
  // A heart.
  favorites: svg(
    '<path d="M45 82C20 62 6 48 6 30 6 17 16 8 28 8c8 0 14 4 17 10 3-6 9-10 17-10 12 0 22 9 22 22 0 18-14 32-39 52z"/>',
  ),
  // A person: head and shoulders.
  celebrities: svg('<circle cx="45" cy="27" r="19"/><path d="M8 84c0-20 17-34 37-34s37 14 37 34z"/>'),
  // A gear with a round hole.
  root: svg(
    '<path fill-rule="evenodd" d="M39 4h12l2 11 8 3 9-6 8 8-6 9 3 8 11 2v12l-11 2-3 8 6 9-8 8-9-6-8 3-2 11H39l-2-11-8-3-9 6-8-8 6-9-3-8-11-2V39l11-2 3-8-6-9 8-8 9 6 8-3zM45 30a15 15 0 1 0 0 30 15 15 0 1 0 0-30z"/>',
  ),
  // A headset: headband, two ear cups and a microphone arm.
  support: svg(
    '<path d="M45 8C24 8 9 24 9 45v8h8v-8c0-16 12-29 28-29s28 13 28 29v8h8v-8C81 24 66 8 45 8z"/>' +
      '<rect x="7" y="48" width="18" height="28" rx="7"/><rect x="65" y="48" width="18" height="28" rx="7"/>' +
      '<path d="M74 74c0 8-8 12-20 12h-6v-6h6c9 0 14-3 14-6z"/><rect x="38" y="79" width="14" height="9" rx="4"/>',
  ),
} as const

export type TabIconName = keyof typeof TAB_ICON_SVG

export const tabIconUrl = (name: TabIconName): string =>
  `data:image/svg+xml;charset=utf-8,${encodeURIComponent(TAB_ICON_SVG[name])}`
