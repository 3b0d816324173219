// What the account login card (AccountLoginCard.vue) is given by the login that shows it: the form's state and
// actions, its texts in the user's language, and the names its two fields carry.
import type { Ref } from 'vue'
import type { SavedAccountLogin } from './savedAccountLogins'

export interface AccountLoginForm {
  name: Ref<string>
  password: Ref<string>
  showPassword: Ref<boolean>
  remember: Ref<boolean>
  error: Ref<string>
  busy: Readonly<Ref<boolean>>
  saved: Readonly<Ref<readonly SavedAccountLogin[]>>
  showSaved: Ref<boolean>
  submit(): unknown
  toggleSaved(): void
  pick(entry: SavedAccountLogin): void
  remove(name: string): void
}

export interface AccountLoginTexts {
  title: string
  subtitle: string
  name: string
  password: string
  savedAccounts: string
  noSavedAccounts: string
  removeSaved: string
  showPassword: string
  hidePassword: string
  rememberMe: string
  submit: string
}

/** An input's own attributes: a name of its own (so the browser fills nothing), and an id where one is wanted. */
export interface AccountLoginInput {
  name: string
  id?: string
  type?: string
  /** "ltr" for an address, "auto" for a name that may be written in Arabic. */
  dir?: string
  /** Names are typed as they are: no correction, capitals or spell checking. */
  verbatim?: boolean
}
