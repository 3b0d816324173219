// The user-information dialog of the selected member and the copy menu of its body (a right click): copy the
// selected text, or the four lines of the dialog when nothing is selected.
import { reactive, shallowRef } from 'vue'
import type { MemberRow } from '../members/memberRows'
import { isInside, type Popups } from '../shell/popups'
import type { Translate } from './muteTexts'
import { copyLines, infoMenuPosition, userInfoTexts, type UserInfoTexts } from './userInfo'

export const INFO_MENU_CLASS = 'user-info-menu'

export interface UserInfoDeps {
  t: Translate
  popups: Popups
  countryName(code: string): string
  now?(): number
  clipboard?(): Pick<Clipboard, 'writeText'> | null
  selectionText?(): string
}

const browserSelection = () => window.getSelection()?.toString() ?? ''
const browserClipboard = () => (typeof navigator !== 'undefined' && navigator.clipboard ? navigator.clipboard : null)

export function createUserInfoDialog(deps: UserInfoDeps) {
  const now = () => (deps.now ? deps.now() : Date.now())
  const selectedUserInfo = shallowRef<UserInfoTexts | null>(null)
  const userInfoCtxMenu = reactive({ show: false, x: 0, y: 0, hasSelection: false, selection: '' })

  function open(member: MemberRow): void {
    selectedUserInfo.value = userInfoTexts(member, {
      t: deps.t,
      now: now(),
      countryName: deps.countryName,
      formatJoined: (at) => new Date(at).toLocaleString(),
    })
  }

  const closeMenu = () => {
    userInfoCtxMenu.show = false
  }
  function close(): void {
    closeMenu()
    selectedUserInfo.value = null
  }

  deps.popups.register({
    close: closeMenu,
    closesOnClick: (target) => userInfoCtxMenu.show && !isInside(target, `.${INFO_MENU_CLASS}`),
  })

  function openUserInfoCtxMenu(event: MouseEvent): void {
    const selection = (deps.selectionText ?? browserSelection)()
    const at = infoMenuPosition(event.clientX, event.clientY, window.innerWidth, window.innerHeight)
    Object.assign(userInfoCtxMenu, { show: true, ...at, hasSelection: selection !== '', selection })
  }

  function copyUserInfoFromMenu(): void {
    const info = selectedUserInfo.value
    const text = userInfoCtxMenu.hasSelection ? userInfoCtxMenu.selection : info ? copyLines(info) : ''
    closeMenu()
    if (!text) return
    try {
      void (deps.clipboard ?? browserClipboard)()
        ?.writeText(text)
        .catch(() => undefined)
    } catch {
      // Without a clipboard there is nothing to copy to.
    }
  }

  return { selectedUserInfo, userInfoCtxMenu, open, close, openUserInfoCtxMenu, copyUserInfoFromMenu }
}

export type UserInfoDialog = ReturnType<typeof createUserInfoDialog>
