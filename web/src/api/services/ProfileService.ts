// Customer accounts: sign-in, sign-up with an e-mailed code, profiles and passwords.
import type { AxiosResponse } from 'axios'
import { api, path } from '../client'

export interface SignupForm {
  fullName: string
  phone: string
  email: string
  password: string
  locale: string
}

type Id = string | number

export const ProfileService = {
  getProfileById: async (customerId: Id) => api.get(path`/profiles/${customerId}`),
  changePassword: async (currentPassword: string, newPassword: string) =>
    api.post('/profiles/me/change-password', { currentPassword, newPassword }),
  getMe: async () => api.get('/profiles/me'),
  login: async (email: string, password: string) => api.post('/profiles/login', { email, password }),
  findByEarningId: async (earningId: string) => api.get(path`/profiles/find-by-earning-id/${earningId}`),
  signup: async (form: SignupForm) =>
    api.post('/profiles/signup', {
      fullName: form.fullName,
      phone: form.phone,
      email: form.email,
      password: form.password,
      locale: form.locale,
    }),
  verifyEmailCode: async (email: string, code: string) => api.post('/profiles/verify-email', { email, code }),
  resendVerificationCode: async (email: string, locale: string) =>
    api.post('/profiles/resend-code', { email, locale }),
  /** Hands the service the code of the host's Google sign-in and the redirect it was issued for. */
  googleSignIn: async (code: string, redirectUri: string) =>
    api.post('/profiles/auth/google/sign-in', { code, redirectUri }),
} satisfies Record<string, (...args: never[]) => Promise<AxiosResponse>>
