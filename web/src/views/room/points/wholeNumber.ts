// Whole-number amount fields: keys and pastes that would put anything but digits into the field are refused
// before they reach it, so what is checked on sending is what the user saw.
import { refusesKey, refusesPaste } from './pointsRules'

export function blockNonIntegerKey(event: KeyboardEvent): void {
  if (refusesKey(event)) event.preventDefault()
}

export function blockNonIntegerPaste(event: ClipboardEvent): void {
  if (refusesPaste(event.clipboardData?.getData('text') ?? '')) event.preventDefault()
}

/** The keydown handler of an amount field that Enter submits. */
export const amountFieldKeydown =
  (submit: () => unknown) =>
  (event: KeyboardEvent): void => {
    if (event.key === 'Enter') {
      event.preventDefault()
      void submit()
      return
    }
    blockNonIntegerKey(event)
  }
