// Remembered account logins (root control panel and customer account): a short list in the vault, newest
// first, one entry per login name. The list is read once per window; a change waits for that read, so a login
// remembered before the vault has answered never writes the list over the entries it has not seen yet.
import { ref, shallowRef, type Ref } from 'vue'
import { secureVault, type SecureVault } from './secureVault'

export const SAVED_ACCOUNT_LIMIT = 12

export interface SavedAccountLogin {
  name: string
  password: string
}

/** The stored value as a list; anything but an array is an empty list, and malformed entries are dropped. */
export function parseSavedAccounts(value: unknown): SavedAccountLogin[] {
  if (!Array.isArray(value)) return []
  return value.flatMap((entry: unknown) => {
    if (!entry || typeof entry !== 'object') return []
    const { name, password } = entry as Record<string, unknown>
    if (typeof name !== 'string' || name === '') return []
    return [{ name, password: typeof password === 'string' ? password : '' }]
  })
}

/** The list with the login in front, no other entry of that name, at most the limit. */
export function withRemembered(list: readonly SavedAccountLogin[], name: string, password: string): SavedAccountLogin[] {
  if (!name) return [...list]
  const others = list.filter((entry) => entry.name !== name)
  return [{ name, password: password || '' }, ...others].slice(0, SAVED_ACCOUNT_LIMIT)
}

export function withoutName(list: readonly SavedAccountLogin[], name: string): SavedAccountLogin[] {
  return list.filter((entry) => entry.name !== name)
}

export function createSavedAccountList(key: string, vault: SecureVault = secureVault) {
  const list = shallowRef<SavedAccountLogin[]>([])
  const showMenu = ref(false)
  let loading: Promise<SavedAccountLogin[]> | null = null

  /** Reads the list from the vault once per window; later calls share that read. */
  function load(): Promise<SavedAccountLogin[]> {
    if (!loading) {
      loading = vault.getJson(key).then((value) => {
        list.value = parseSavedAccounts(value)
        return list.value
      })
    }
    return loading
  }

  function persist(next: SavedAccountLogin[]): Promise<boolean> {
    list.value = next
    return vault.setJson(key, next)
  }

  /** After a successful login with remember-me: the login goes in front. A failed write shows nothing. */
  async function remember(name: string, password: string): Promise<void> {
    if (!name) return
    await load()
    await persist(withRemembered(list.value, name, password))
  }

  /** Removes every entry of the name (the list's "×", or a login with remember-me cleared). */
  async function forget(name: string): Promise<void> {
    await load()
    await persist(withoutName(list.value, name))
    if (list.value.length === 0) showMenu.value = false
  }

  return { key, list, showMenu, load, remember, forget }
}

export type SavedAccountList = ReturnType<typeof createSavedAccountList>

/** The login form a list of remembered logins fills. */
export interface RememberingForm {
  name: Ref<string>
  password: Ref<string>
  error: Ref<string>
  remember: Readonly<Ref<boolean>>
  signedIn: Readonly<Ref<boolean>>
}

/** A login form's bindings to its remembered logins: filling it at start, picking, forgetting, the menu. */
export function rememberedLoginBindings(saved: SavedAccountList, form: RememberingForm) {
  return {
    /** Fills the form from the newest remembered login, when remember-me is set and nothing was typed yet. */
    fillFromRemembered(list: readonly SavedAccountLogin[]): void {
      const newest = list[0]
      if (!newest || !form.remember.value || form.signedIn.value) return
      if (form.name.value || form.password.value) return
      form.name.value = newest.name
      form.password.value = newest.password
    },
    pick(entry: SavedAccountLogin | null | undefined): void {
      if (!entry) return
      form.name.value = entry.name ?? ''
      form.password.value = entry.password ?? ''
      form.error.value = ''
      saved.showMenu.value = false
    },
    remove(name: string): void {
      void saved.forget(name).catch(() => {})
    },
    toggle(): void {
      saved.showMenu.value = !saved.showMenu.value
    },
  }
}

/** The root control panel's remembered logins. */
export const rootSavedLogins: SavedAccountList = createSavedAccountList('rootSavedLogins')
/** The customer account's remembered logins (the name is the e-mail). */
export const customerSavedLogins: SavedAccountList = createSavedAccountList('customerSavedLogins')
