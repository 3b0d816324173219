// Google sign-in from the customer login and the sign-up dialog. The desktop host runs Google's consent in the
// system browser and hands back the authorisation code; the service exchanges it and answers with a customer
// session. A plain browser has no host, so the buttons only explain that. A Google login is never remembered.
import { googleOAuthSignIn, isDesktopHost, type SignInResult } from '@/shell/host'
import { GOOGLE_CLIENT_ID } from '@/main/config'
import { isolate } from '@/shell/bidi'
import { notify } from '@/shell/useNotifications'
import { translateOr } from '../../shared/translateOr'
import { failureOf, suspendedText } from './accountTexts'
import { customerAccount, type CustomerAccount } from './customerStore'
import { restCustomerServices, type CustomerServices } from './customerServices'

export interface GoogleSignInDeps {
  isDesktopHost(): boolean
  clientId: string
  /** The host's sign-in; rejects with the host's error text (a plain string). */
  signInWithHost(clientId: string): Promise<SignInResult>
  services: Pick<CustomerServices, 'googleSignIn'>
}

const hostDeps: GoogleSignInDeps = {
  isDesktopHost,
  clientId: GOOGLE_CLIENT_ID,
  signInWithHost: googleOAuthSignIn,
  services: restCustomerServices,
}

const failedText = () => translateOr('chat.support.login.googleFailed', 'Google sign-in failed. Please try again.')

/** What the form shows for a failed sign-in: the service's refusal, else the error's own message. */
export function googleFailureText(error: unknown): string {
  const failure = failureOf(error)
  if (failure.code === 'ACCOUNT_SUSPENDED') return suspendedText(failure.reason, '\n', true)
  if (failure.code === 'OAUTH_EMAIL_NOT_VERIFIED') {
    return translateOr('chat.support.login.googleEmailNotVerified', 'Your Google email is not verified.')
  }
  const message = typeof failure.message === 'string' && failure.message.trim() ? failure.message : null
  const own = error && typeof error === 'object' ? (error as { message?: unknown }).message : undefined
  // A host rejection is a plain string, so it has no message and shows the generic text.
  return message ?? (typeof own === 'string' && own.trim() ? own : failedText())
}

export function createGoogleSignIn(account: CustomerAccount = customerAccount, deps: GoogleSignInDeps = hostDeps) {
  /** The handler of both Google buttons. */
  async function showGoogleComingSoon(): Promise<void> {
    if (account.isLoggingIn.value) return
    account.loginError.value = ''
    account.isLoggingIn.value = true
    try {
      if (!deps.isDesktopHost()) {
        account.loginError.value = translateOr(
          'chat.support.login.googleDesktopOnly',
          'Google sign-in is only available in the Korvex desktop app.',
        )
        return
      }
      const result = await deps.signInWithHost(deps.clientId)
      const answer = await deps.services.googleSignIn(result?.code ?? '', result?.redirect_uri ?? '')
      if (!account.hasToken(answer)) {
        account.loginError.value = failedText()
        return
      }
      const email = typeof answer.email === 'string' ? answer.email : ''
      // The form's e-mail keeps what was typed when the answer carries none.
      account.enterSignedIn(answer, email, { keepEmailField: !email })
      account.loginError.value = ''
      if (answer.isNewAccount === true) {
        notify.success(
          translateOr('chat.support.login.welcomeNewTitle', 'Welcome to Korvex'),
          translateOr('chat.support.login.welcomeNewBody', 'Your account is ready.'),
        )
      } else {
        const name = typeof answer.username === 'string' ? answer.username : ''
        notify.success(translateOr('chat.support.login.welcomeBackTitle', 'Welcome back'), name ? isolate(name) : '')
      }
    } catch (error) {
      account.loginError.value = googleFailureText(error)
    } finally {
      account.isLoggingIn.value = false
    }
  }

  return { showGoogleComingSoon }
}

export const googleSignIn = createGoogleSignIn()
