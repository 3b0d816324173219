// The launcher's one shared confirm dialog. Any launcher feature asks through it (a question with a
// callback, or an information with only OK); a second request replaces the first, as there is one per page.
import { reactive } from 'vue'

export interface OnlineConfirmState {
  show: boolean
  title: string
  message: string
  onConfirm: (() => unknown) | null
  infoOnly: boolean
  /** The title bar's glyph. */
  glyph: string
}

/** The dialog's usual glyph; a request may bring its own (a warning sign before a deletion). */
export const DEFAULT_CONFIRM_GLYPH = '🎧'

export const onlineConfirm = reactive<OnlineConfirmState>({
  show: false,
  title: '',
  message: '',
  onConfirm: null,
  infoOnly: false,
  glyph: DEFAULT_CONFIRM_GLYPH,
})

export interface OnlineConfirmRequest {
  title: string
  message: string
  onConfirm?: (() => unknown) | null
  infoOnly?: boolean
  glyph?: string
}

export function openOnlineConfirm(request: OnlineConfirmRequest): void {
  Object.assign(onlineConfirm, {
    show: true,
    title: request.title,
    message: request.message,
    onConfirm: request.onConfirm ?? null,
    infoOnly: request.infoOnly ?? false,
    glyph: request.glyph || DEFAULT_CONFIRM_GLYPH,
  })
}

/** Closes without running the callback (the "×", Cancel, a click beside the dialog). */
export function closeOnlineConfirm(): void {
  onlineConfirm.show = false
  onlineConfirm.onConfirm = null
  onlineConfirm.infoOnly = false
}

/** Closes, then runs the callback of the request that was shown. */
export function runOnlineConfirm(): void {
  const callback = onlineConfirm.onConfirm
  closeOnlineConfirm()
  if (callback) callback()
}
