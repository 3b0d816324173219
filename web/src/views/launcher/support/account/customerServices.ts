// The REST calls of the customer account, sign-up and Google sign-in, each answering the service's body. A
// refusal rejects with the client's error, whose `response.data` carries {code, message, …}.
import { PointsService, ProfileService } from '@/api'
import type { SignupForm } from '@/api/services/ProfileService'
import type { CustomerPointsAnswer, CustomerProfile } from './customerData'

/** A customer login answer: the profile, its session token, and what the endpoint adds. */
export interface SignInAnswer extends CustomerProfile {
  token?: string
  isNewAccount?: boolean
  [field: string]: unknown
}

export interface SignupAnswer {
  pendingEmail?: string
  expiresInMinutes?: unknown
  resendCooldownSeconds?: unknown
  code?: string
}

export interface ResendAnswer {
  expiresInMinutes?: unknown
  resendCooldownSeconds?: unknown
}

export interface CustomerServices {
  login(email: string, password: string): Promise<SignInAnswer>
  getProfileById(customerId: string): Promise<CustomerProfile>
  getUserPoints(customerId: string): Promise<CustomerPointsAnswer>
  getMe(): Promise<CustomerProfile>
  changePassword(currentPassword: string, newPassword: string): Promise<unknown>
  signup(form: SignupForm): Promise<SignupAnswer>
  verifyEmailCode(email: string, code: string): Promise<SignInAnswer>
  resendVerificationCode(email: string, locale: string): Promise<ResendAnswer>
  googleSignIn(code: string, redirectUri: string): Promise<SignInAnswer>
}

const body = <T>(response: { data: unknown }): T => (response.data ?? {}) as T

export const restCustomerServices: CustomerServices = {
  login: (email, password) => ProfileService.login(email, password).then(body<SignInAnswer>),
  getProfileById: (customerId) => ProfileService.getProfileById(customerId).then(body<CustomerProfile>),
  getUserPoints: (customerId) => PointsService.getUserPoints(customerId).then(body<CustomerPointsAnswer>),
  getMe: () => ProfileService.getMe().then(body<CustomerProfile>),
  changePassword: (currentPassword, newPassword) =>
    ProfileService.changePassword(currentPassword, newPassword).then(body<unknown>),
  signup: (form) => ProfileService.signup(form).then(body<SignupAnswer>),
  verifyEmailCode: (email, code) => ProfileService.verifyEmailCode(email, code).then(body<SignInAnswer>),
  resendVerificationCode: (email, locale) =>
    ProfileService.resendVerificationCode(email, locale).then(body<ResendAnswer>),
  googleSignIn: (code, redirectUri) => ProfileService.googleSignIn(code, redirectUri).then(body<SignInAnswer>),
}
