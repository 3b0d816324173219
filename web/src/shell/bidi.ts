// Names and texts from the service placed into a translated sentence in plain-text places (notices, titles):
// isolated, a Latin name keeps its order inside an Arabic sentence and an Arabic name inside an English one,
// and neither drags the sentence's punctuation or numbers to its own direction.
const FIRST_STRONG_ISOLATE = '\u2068'
const POP_DIRECTIONAL_ISOLATE = '\u2069'

export const isolate = (text: string): string => `${FIRST_STRONG_ISOLATE}${text}${POP_DIRECTIONAL_ISOLATE}`
