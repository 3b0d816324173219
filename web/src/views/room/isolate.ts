// A name or other outside text placed into a sentence keeps its own reading direction: an Arabic name in an
// English sentence (or the other way round) would otherwise pull the words around it out of order. Markup
// uses <bdi> or dir="auto"; plain text (titles, confirmations, notices) takes these marks around the text.
const FIRST_STRONG_ISOLATE = '\u2068'
const POP_DIRECTIONAL_ISOLATE = '\u2069'

export const isolate = (text: string) => `${FIRST_STRONG_ISOLATE}${text}${POP_DIRECTIONAL_ISOLATE}`
