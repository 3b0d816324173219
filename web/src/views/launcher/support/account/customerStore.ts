// The customer account of the launcher window: signed in or out, the summary the home tab shows, the area's
// current tab and the login form. Signing in (a login, a verified sign-up code, Google) and signing out each
// have one path here. The session token and profile live in `authSession`; passwords only in memory and, when
// remembered, in the vault.
import { ref, shallowRef, watch } from 'vue'
import { authSession, readStorage, STORAGE_KEYS, writeStorage } from '@/api/authSession'
import { notify } from '@/shell/useNotifications'
import { notifyFromText } from '../../shared/notifyFromText'
import { translateOr } from '../../shared/translateOr'
import { customerSavedLogins, rememberedLoginBindings, type SavedAccountList } from '../../vault/savedAccountLogins'
import { customerFeatures, type CustomerFeatures, type CustomerTabId } from '../customerFeatures'
import {
  failureOf,
  googleAccountPasswordText,
  loginFailureText,
  missingFieldsText,
  passwordChangeFailureText,
  passwordTooShortText,
  suspendedText,
} from './accountTexts'
import {
  buildCustomerData,
  emptyCustomerData,
  summaryWithoutPoints,
  summaryWithPointsOnly,
  type CustomerData,
} from './customerData'
import { restCustomerServices, type CustomerServices, type SignInAnswer } from './customerServices'

/** After a password change the session ends this long after the success notice. */
export const SIGN_OUT_AFTER_PASSWORD_CHANGE_MS = 1500
export const MIN_PASSWORD_LENGTH = 6

export interface SignInSteps {
  /** The form's e-mail field keeps its text (a Google answer without an e-mail). */
  keepEmailField?: boolean
  /** Runs after the signed-in state is set and before the storage keys are written (the login's remember step). */
  beforeStorage?: () => void
}

export interface CustomerAccountOptions {
  services?: CustomerServices
  savedLogins?: SavedAccountList
  features?: CustomerFeatures
  /** Puts a text on the clipboard; false when the browser refused. */
  copyText?: (text: string) => boolean
}

/** The document's copy command on a hidden text area: works in the host's web view without a permission. */
export function copyWithTextArea(text: string): boolean {
  const area = document.createElement('textarea')
  area.value = text
  area.setAttribute('readonly', '')
  area.style.position = 'fixed'
  area.style.opacity = '0'
  document.body.appendChild(area)
  try {
    area.select()
    return document.execCommand('copy')
  } catch {
    return false
  } finally {
    area.remove()
  }
}

export function createCustomerAccount(options: CustomerAccountOptions = {}) {
  const services = options.services ?? restCustomerServices
  const saved = options.savedLogins ?? customerSavedLogins
  const features = options.features ?? customerFeatures
  const copyText = options.copyText ?? copyWithTextArea

  const customerServiceLoggedIn = ref(false)
  const customerEmail = ref('')
  const customerPassword = ref('')
  const showCustomerPassword = ref(false)
  const customerRememberMe = ref(readStorage(STORAGE_KEYS.customerRememberMe) === '1')
  const loginError = ref('')
  const isLoggingIn = ref(false)
  const customerName = ref('')
  const activeCustomerServiceTab = ref<CustomerTabId>('home')
  const customerData = shallowRef<CustomerData>(emptyCustomerData())
  const customerCurrentPassword = ref('')
  const customerNewPassword = ref('')
  const customerConfirmPassword = ref('')
  const isChangingPassword = ref(false)

  // Every sign-in and sign-out starts a new session number. An answer, check or timer that belongs to an
  // earlier session finds the number changed and leaves the current one alone: A's late summary never shows
  // under B, and A's pending sign-out never ends B's session.
  let session = 0
  const sessionNow = () => session
  const stillIn = (at: number) => at === session && customerServiceLoggedIn.value

  function storedCustomerId(): string | null {
    return readStorage(STORAGE_KEYS.customerId)
  }

  /** A tab's loader, run only while signed in with a stored customer id. */
  function runTabLoader(tab: CustomerTabId): void {
    const id = storedCustomerId()
    if (!customerServiceLoggedIn.value || !id) return
    if (tab === 'home') void loadCustomerData(id)
    else if (tab !== 'change-password') void features.tabs[tab]?.load?.()
  }

  watch(activeCustomerServiceTab, (tab) => runTabLoader(tab), { flush: 'sync' })

  /** Makes the tab current; its loader runs once whether or not it already was. */
  function showTab(tab: CustomerTabId): void {
    if (activeCustomerServiceTab.value === tab) runTabLoader(tab)
    else activeCustomerServiceTab.value = tab
  }

  async function loadCustomerData(customerId: string | number): Promise<void> {
    const at = sessionNow()
    const id = String(customerId)
    let profile
    try {
      profile = await services.getProfileById(id)
    } catch {
      try {
        const points = await services.getUserPoints(id)
        if (at === session) customerData.value = summaryWithPointsOnly(customerData.value, points)
      } catch {
        // The summary keeps what it showed.
      }
      return
    }
    if (at !== session) return
    customerName.value = typeof profile.username === 'string' ? profile.username : ''
    try {
      const points = await services.getUserPoints(id)
      if (at !== session) return
      customerData.value = buildCustomerData(profile, points)
      void features.loadTicketHistory?.()
      void features.loadPointsHistory?.()
      void features.loadAvailableServices?.()
    } catch {
      if (at !== session) return
      customerData.value = summaryWithoutPoints(profile)
      void features.loadTicketHistory?.()
      void features.loadAvailableServices?.()
    }
  }

  /**
   * The signed-in state every way in ends in: the session stored, the storage keys written, the home tab
   * current and the summary loading. `email` is the address the area shows and stores.
   */
  function enterSignedIn(answer: SignInAnswer, email: string, how: SignInSteps = {}): void {
    authSession.setSession(answer, answer.token)
    session += 1
    customerServiceLoggedIn.value = true
    customerName.value = typeof answer.username === 'string' ? answer.username : ''
    if (!how.keepEmailField) customerEmail.value = email
    how.beforeStorage?.()
    writeStorage(STORAGE_KEYS.customerServiceLoggedIn, 'true')
    writeStorage(STORAGE_KEYS.customerEmail, email)
    const id = answer.id === undefined || answer.id === null ? '' : String(answer.id)
    writeStorage(STORAGE_KEYS.customerId, id || null)
    showTab('home')
  }

  /** A sign-in answer that carries no session token signs nobody in. */
  const hasToken = (answer: SignInAnswer | null | undefined): answer is SignInAnswer & { token: string } =>
    !!answer && typeof answer.token === 'string' && answer.token !== ''

  async function handleCustomerServiceLogin(): Promise<void> {
    if (isLoggingIn.value) return
    const email = customerEmail.value
    const password = customerPassword.value
    if (!email || !password) {
      loginError.value = missingFieldsText()
      return
    }
    loginError.value = ''
    isLoggingIn.value = true
    try {
      let answer: SignInAnswer
      try {
        answer = await services.login(email, password)
      } catch (error) {
        loginError.value = loginFailureText(failureOf(error))
        return
      }
      if (!hasToken(answer)) {
        loginError.value = loginFailureText({})
        return
      }
      const remember = customerRememberMe.value
      enterSignedIn(answer, email, {
        beforeStorage: () => {
          writeStorage(STORAGE_KEYS.customerRememberMe, remember ? '1' : null)
          // The vault's answer is not waited for: a failed write only means the login is not offered next time.
          void (remember ? saved.remember(email, password) : saved.forget(email)).catch(() => {})
        },
      })
      if (!remember) customerPassword.value = ''
      loginError.value = ''
    } finally {
      isLoggingIn.value = false
    }
  }

  function handleCustomerServiceSignOut(): void {
    session += 1
    customerServiceLoggedIn.value = false
    customerPassword.value = ''
    customerName.value = ''
    customerCurrentPassword.value = ''
    customerNewPassword.value = ''
    customerConfirmPassword.value = ''
    customerData.value = emptyCustomerData()
    for (const forget of features.signOut) {
      try {
        forget()
      } catch {
        // One feature's failure must not keep the session alive.
      }
    }
    authSession.clearSession()
    writeStorage(STORAGE_KEYS.customerServiceLoggedIn, null)
    writeStorage(STORAGE_KEYS.customerId, null)
    activeCustomerServiceTab.value = 'home'
  }

  /** Signed in at once from storage; the service's answers fill the name and the summary later. */
  function restoreCustomerSession(): void {
    // Signed in meanwhile (the account's hooks load after the lobby when no session was kept at start).
    if (customerServiceLoggedIn.value) return
    const loggedIn = readStorage(STORAGE_KEYS.customerServiceLoggedIn) === 'true'
    const email = readStorage(STORAGE_KEYS.customerEmail)
    const id = readStorage(STORAGE_KEYS.customerId)
    if (!loggedIn || !email || !id) return
    session += 1
    const at = session
    customerServiceLoggedIn.value = true
    customerEmail.value = email
    services.getProfileById(id).then(
      (profile) => {
        if (!stillIn(at)) return
        customerName.value = typeof profile.username === 'string' ? profile.username : ''
        void loadCustomerData(id)
      },
      () => {
        // Signed in without a name or summary; the first 401 of a later request ends the session.
      },
    )
  }

  /** A suspended account found on a tab change is signed out with the reason. */
  function checkSuspension(): void {
    const at = sessionNow()
    services.getMe().then(
      (me) => {
        const status = me?.status ?? 'Active'
        if (status === 'Active' || !stillIn(at)) return
        handleCustomerServiceSignOut()
        notify.error(translateOr('chat.notify.error', 'Error'), suspendedText(me.suspension_reason, ' '))
      },
      () => {
        // A failed check changes nothing.
      },
    )
  }

  function setActiveCustomerServiceTab(tab: CustomerTabId): void {
    if (customerServiceLoggedIn.value) checkSuspension()
    showTab(tab)
  }

  /** The launcher's Customer Service tab was entered. */
  function onCustomerServiceEntered(): void {
    const id = storedCustomerId()
    if (!customerServiceLoggedIn.value || !id) return
    void loadCustomerData(id)
    void features.loadTicketTypes?.()
    // The home tab's loader is the summary load that has just started.
    if (activeCustomerServiceTab.value !== 'home') runTabLoader(activeCustomerServiceTab.value)
    void features.loadMyVipProfiles?.()
    void features.fetchCelebrities?.()
  }

  /** The session ended elsewhere in this window (a 401 of any request). */
  function onSessionCleared(): void {
    if (customerServiceLoggedIn.value) handleCustomerServiceSignOut()
  }

  function copyEarningId(): void {
    const id = customerData.value.earningId.trim()
    if (!id || id === 'N/A') return
    if (copyText(id)) notifyFromText(translateOr('chat.support.home.copyAlert', 'Earning ID copied to clipboard!'))
  }

  async function handleCustomerPasswordChange(): Promise<void> {
    if (isChangingPassword.value) return
    if (customerData.value.is_google_account) {
      notifyFromText(googleAccountPasswordText())
      return
    }
    const current = customerCurrentPassword.value
    const next = customerNewPassword.value
    if (!current) {
      notifyFromText(
        translateOr('chat.support.changePassword.errorMissingCurrent', 'Please enter your current password.'),
      )
      return
    }
    if (!next || next.length < MIN_PASSWORD_LENGTH) {
      notifyFromText(passwordTooShortText())
      return
    }
    if (next !== customerConfirmPassword.value) {
      notifyFromText(translateOr('chat.support.changePassword.errorMismatch', 'New passwords do not match.'))
      return
    }
    const at = sessionNow()
    isChangingPassword.value = true
    try {
      await services.changePassword(current, next)
    } catch (error) {
      notifyFromText(passwordChangeFailureText(failureOf(error)))
      return
    } finally {
      isChangingPassword.value = false
    }
    notifyFromText(
      translateOr(
        'chat.support.changePassword.success',
        'Password changed successfully. You will be logged out for security reasons.',
      ),
    )
    customerCurrentPassword.value = ''
    customerNewPassword.value = ''
    customerConfirmPassword.value = ''
    setTimeout(() => {
      if (stillIn(at)) handleCustomerServiceSignOut()
    }, SIGN_OUT_AFTER_PASSWORD_CHANGE_MS)
  }

  const remembered = rememberedLoginBindings(saved, {
    name: customerEmail,
    password: customerPassword,
    error: loginError,
    remember: customerRememberMe,
    signedIn: customerServiceLoggedIn,
  })

  return {
    customerServiceLoggedIn,
    customerEmail,
    customerPassword,
    showCustomerPassword,
    customerRememberMe,
    loginError,
    isLoggingIn,
    customerName,
    activeCustomerServiceTab,
    customerData,
    customerCurrentPassword,
    customerNewPassword,
    customerConfirmPassword,
    isChangingPassword,
    savedCustomerLogins: saved.list,
    showSavedCustomerList: saved.showMenu,
    hasToken,
    enterSignedIn,
    handleCustomerServiceLogin,
    handleCustomerServiceSignOut,
    restoreCustomerSession,
    setActiveCustomerServiceTab,
    onCustomerServiceEntered,
    onSessionCleared,
    loadCustomerData,
    copyEarningId,
    handleCustomerPasswordChange,
    fillFromRemembered: remembered.fillFromRemembered,
    pickSavedCustomerLogin: remembered.pick,
    removeSavedCustomerLogin: remembered.remove,
    toggleSavedCustomerList: remembered.toggle,
  }
}

export type CustomerAccount = ReturnType<typeof createCustomerAccount>

/** This window's customer account. */
export const customerAccount: CustomerAccount = createCustomerAccount()
