// One keyboard behaviour for every modal dialog of every window, without each dialog wiring it: a dialog is
// any element with aria-modal="true". When one appears it takes the focus (its first field, else its main
// button), Tab and Shift+Tab stay inside it, Escape works its close control as a click would, and when it goes
// the focus returns to what had it before. Menus and popups that close on Escape register with `onEscape`.
//
// Dialogs are found by watching the document for added and removed elements instead of scanning it, so a busy
// page (a chat adding lines) pays only for looking at what it adds.

import { watch } from 'vue'

const MODAL = '[aria-modal="true"]'
/** A dialog's close control: marked, or the "×" of the two title-bar idioms. Disabled means Escape waits too. */
const DISMISS = '[data-dismiss], .kx-modal-close, .kx-titlebar__close'
/** What a dialog focuses first when it is not a field: marked, else its submit button, else its first button. */
const INITIAL = '[data-initial-focus]'
const TEXT_FIELD =
  'input:not([type]), input[type="text"], input[type="password"], input[type="email"], input[type="number"], ' +
  'input[type="tel"], input[type="search"], input[type="url"], textarea, select'
const FOCUSABLE =
  'a[href], button, input:not([type="hidden"]), select, textarea, [tabindex]:not([tabindex="-1"]), [contenteditable="true"]'

/** Orders dialogs and Escape closers by when they appeared: Escape goes to the newest of either. */
let sequence = 0

interface OpenDialog {
  element: HTMLElement
  seq: number
  /** What had the focus before the dialog appeared, given it back when the dialog goes. */
  opener: HTMLElement | null
  /** The last element focused inside it, where the focus returns when a dialog above it goes. */
  lastFocus: HTMLElement | null
}

const usableNow = (el: HTMLElement | null | undefined): el is HTMLElement => !!el && el.isConnected && isUsable(el)

function isUsable(el: Element): el is HTMLElement {
  if (!(el instanceof HTMLElement)) return false
  if ((el as HTMLButtonElement).disabled) return false
  if (el.closest('[inert]')) return false
  return el.getClientRects().length > 0
}

/** The elements Tab visits inside `root`, in document order. */
export function focusablesIn(root: HTMLElement): HTMLElement[] {
  return Array.from(root.querySelectorAll(FOCUSABLE)).filter(isUsable)
}

function initialTarget(dialog: HTMLElement): HTMLElement {
  const marked = dialog.matches(INITIAL) ? dialog : dialog.querySelector<HTMLElement>(INITIAL)
  if (marked) return marked
  const field = Array.from(dialog.querySelectorAll(TEXT_FIELD)).find(
    (el) => isUsable(el) && !(el as HTMLInputElement).readOnly,
  )
  if (field) return field as HTMLElement
  const submit = Array.from(dialog.querySelectorAll('button[type="submit"]')).find(isUsable)
  if (submit) return submit
  const dismiss = new Set(dialog.querySelectorAll(DISMISS))
  const all = focusablesIn(dialog)
  return all.find((el) => !dismiss.has(el)) ?? all[0] ?? dialog
}

function focusElement(el: HTMLElement): void {
  // A dialog box is no control: it takes the focus only programmatically, never through Tab.
  if (!el.matches(FOCUSABLE) && !el.hasAttribute('tabindex')) el.setAttribute('tabindex', '-1')
  el.focus({ preventScroll: true })
}

/** The last shown close control in the dialog: a viewer opened inside a dialog closes before the dialog. */
function dismissControl(dialog: HTMLElement): HTMLElement | null {
  const shown = Array.from(dialog.querySelectorAll<HTMLElement>(DISMISS)).filter(
    (el) => el.getClientRects().length > 0,
  )
  return shown[shown.length - 1] ?? null
}

interface EscapeCloser {
  seq: number
  close: () => void
}
const escapeClosers: EscapeCloser[] = []

/**
 * Registers a menu or popup that Escape closes, unless a dialog opened after it (a list inside a dialog closes
 * before the dialog does). Returns the function that unregisters it; call it when the menu closes.
 */
export function onEscape(close: () => void): () => void {
  const entry = { seq: ++sequence, close }
  escapeClosers.push(entry)
  return () => {
    const i = escapeClosers.indexOf(entry)
    if (i >= 0) escapeClosers.splice(i, 1)
  }
}

/** Escape closes what `open` says is open, for as long as it is (the component's lifetime at most). */
export function escapeCloses(open: () => boolean, close: () => void): void {
  watch(
    open,
    (isOpen, _was, onCleanup) => {
      if (isOpen) onCleanup(onEscape(close))
    },
    { immediate: true },
  )
}

export function installDialogFocus(doc: Document = document): () => void {
  const open: OpenDialog[] = []
  let lastOutside: HTMLElement | null = null
  const top = (): OpenDialog | null => open[open.length - 1] ?? null

  function opened(element: HTMLElement): void {
    if (open.some((d) => d.element === element)) return
    const active = doc.activeElement
    const below = top()
    // A control that the opening disabled (a form waiting for its answer) has lost the focus already.
    const opener =
      active instanceof HTMLElement && active !== doc.body && !element.contains(active)
        ? active
        : (below ? below.lastFocus : lastOutside)
    open.push({ element, opener, lastFocus: null, seq: ++sequence })
    // A dialog that put the focus somewhere of its own keeps it there.
    if (!element.contains(doc.activeElement)) focusElement(initialTarget(element))
  }

  function closed(): void {
    const wasTop = top()
    for (let i = open.length - 1; i >= 0; i--) if (!open[i].element.isConnected) open.splice(i, 1)
    const now = top()
    if (wasTop === now || !wasTop) return
    const active = doc.activeElement
    const focusLost = !active || active === doc.body || !active.isConnected
    if (now) {
      if (now.element.contains(active) && !focusLost) return
      const back = [wasTop.opener, now.lastFocus].find((el) => usableNow(el) && now.element.contains(el))
      if (back) back.focus({ preventScroll: true })
      else focusElement(initialTarget(now.element))
    } else if (focusLost && usableNow(wasTop.opener)) {
      wasTop.opener.focus({ preventScroll: true })
    }
  }

  const observer = new MutationObserver((records) => {
    let removed = false
    const added: HTMLElement[] = []
    for (const record of records) {
      if (record.removedNodes.length) removed = true
      for (const node of record.addedNodes) {
        if (!(node instanceof HTMLElement)) continue
        if (node.matches(MODAL)) added.push(node)
        added.push(...node.querySelectorAll<HTMLElement>(MODAL))
      }
    }
    if (removed && open.length) closed()
    for (const el of added) if (el.isConnected) opened(el)
  })
  observer.observe(doc.body, { childList: true, subtree: true })

  function onFocusIn(e: FocusEvent): void {
    const target = e.target
    if (!(target instanceof HTMLElement)) return
    const dialog = top()
    if (!dialog) {
      lastOutside = target
      return
    }
    if (dialog.element.contains(target)) dialog.lastFocus = target
    // Focus that lands behind the dialog (a click on the page, a script) goes back into it.
    else focusElement(initialTarget(dialog.element))
  }

  function onKeyDown(e: KeyboardEvent): void {
    const dialog = top()
    if (e.key === 'Tab' && dialog) {
      const items = focusablesIn(dialog.element)
      const active = doc.activeElement as HTMLElement | null
      if (!items.length) {
        e.preventDefault()
        focusElement(dialog.element)
        return
      }
      const at = active ? items.indexOf(active) : -1
      const inside = !!active && dialog.element.contains(active)
      if (e.shiftKey && (at === 0 || !inside || active === dialog.element)) {
        e.preventDefault()
        items[items.length - 1].focus()
      } else if (!e.shiftKey && (at === items.length - 1 || !inside || active === dialog.element)) {
        e.preventDefault()
        items[0].focus()
      }
    }
  }

  // Escape is read last, on the window: a dialog that handles it itself (the notice alert) prevents the default.
  function onEscapeKey(e: KeyboardEvent): void {
    if (e.key !== 'Escape' || e.defaultPrevented) return
    const dialog = top()
    const closer = escapeClosers[escapeClosers.length - 1]
    if (closer && (!dialog || closer.seq > dialog.seq)) {
      e.preventDefault()
      closer.close()
      return
    }
    if (dialog) {
      const control = dismissControl(dialog.element)
      if (control && !(control as HTMLButtonElement).disabled) {
        e.preventDefault()
        control.click()
      }
    }
  }

  const win = doc.defaultView ?? window
  doc.addEventListener('focusin', onFocusIn, true)
  doc.addEventListener('keydown', onKeyDown, true)
  win.addEventListener('keydown', onEscapeKey)
  for (const el of doc.querySelectorAll<HTMLElement>(MODAL)) opened(el)
  return () => {
    observer.disconnect()
    doc.removeEventListener('focusin', onFocusIn, true)
    doc.removeEventListener('keydown', onKeyDown, true)
    win.removeEventListener('keydown', onEscapeKey)
  }
}
