// A count shown with the word for what it counts: "3 rooms". Arabic has no one word that agrees with every
// number put before it ("3 غرف" but "11 غرفة"), and the catalogue keeps one Arabic form, so the Arabic word is
// written as a label that goes before the number ("الغرف: 3"), which reads right for every number. A word that
// ends in a colon is such a label.
export const isCountLabel = (word: string): boolean => /:\s*$/.test(word)

/** The count and its word in reading order, as one text. */
export function countWithWord(count: number | string, word: string): string {
  return isCountLabel(word) ? `${word} ${count}` : `${count} ${word}`
}
