// Customer accounts: login, sign-up with an e-mailed six-digit code, Google sign-in, profiles and passwords.
import { randomInt } from 'node:crypto'
import { fail } from '../http.mjs'
import { customerFrom, issueToken } from '../auth.mjs'
import { nextId } from '../state/store.mjs'
import { assertNotPaused, nowIso, positiveInt, text } from './common.mjs'

const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]{2,}$/
const CODE_MINUTES = 15
const RESEND_SECONDS = 60
const MAX_SENDS = 5
/** The redirect the desktop host's Google sign-in uses; a code issued for any other one is refused. */
export const GOOGLE_REDIRECT_URI = 'http://127.0.0.1:54545/callback'

export function publicCustomer(customer) {
  return {
    id: customer.id,
    username: customer.username,
    email: customer.email,
    earning_id: customer.earning_id,
    type: customer.type,
    phone: customer.phone,
    is_verified: customer.is_verified,
    is_google_account: customer.is_google_account,
    last_login: customer.last_login,
    created_at: customer.created_at,
    status: customer.status,
    suspension_reason: customer.suspension_reason,
  }
}

function signIn(ctx, customer) {
  customer.last_login = nowIso()
  return { ...publicCustomer(customer), token: issueToken(ctx.state, 'customer', { customerId: customer.id }) }
}

function newEarningId(db) {
  let id
  do id = `KX-${randomInt(10000, 99999)}`
  while (db.customers.some((c) => c.earning_id === id))
  return id
}

function createCustomer(ctx, fields) {
  const customer = {
    id: nextId(ctx.db.customers),
    type: 'Standard',
    phone: '',
    is_verified: true,
    is_google_account: false,
    last_login: null,
    created_at: nowIso(),
    status: 'Active',
    suspension_reason: '',
    deleted: false,
    points: 0,
    giftable_points: 0,
    points_used: 0,
    earning_id: newEarningId(ctx.db),
    ...fields,
  }
  ctx.db.customers.push(customer)
  return customer
}

function activeCustomerByEmail(db, email) {
  return db.customers.find((c) => !c.deleted && c.email.toLowerCase() === email.toLowerCase())
}

function sendCode(ctx, pending) {
  pending.code = String(randomInt(0, 1_000_000)).padStart(6, '0')
  pending.expiresAt = Date.now() + CODE_MINUTES * 60_000
  pending.resendAt = Date.now() + RESEND_SECONDS * 1000
  pending.attempts = 5
  pending.sends += 1
  ctx.state.mail.push({ to: pending.email, kind: 'verify-email', code: pending.code, locale: pending.locale, at: nowIso() })
}

export function registerProfileRoutes(router) {
  router.get('/api/profiles/me', (ctx) => publicCustomer(customerFrom(ctx)))

  router.get('/api/profiles/:customerId', (ctx) => {
    const customer = customerFrom(ctx)
    if (customer.id !== positiveInt(ctx.params.customerId)) throw fail(403, 'FORBIDDEN', 'You can only view your own account.')
    return publicCustomer(customer)
  })

  router.post('/api/profiles/me/change-password', (ctx) => {
    const customer = customerFrom(ctx)
    if (customer.is_google_account) throw fail(400, 'GOOGLE_ACCOUNT', 'This account signs in with Google.')
    if (ctx.isLimited(`customer-password:${customer.id}`, 5, 15 * 60_000)) {
      throw fail(429, 'ACCOUNT_LOCKED', 'Too many failed attempts. Try again later.')
    }
    if (ctx.body.currentPassword !== customer.password) {
      ctx.limit(`customer-password:${customer.id}`, 5, 15 * 60_000)
      throw fail(400, 'WRONG_CURRENT_PASSWORD', 'Current password is incorrect.')
    }
    if (typeof ctx.body.newPassword !== 'string' || ctx.body.newPassword.length < 6) {
      throw fail(400, 'PASSWORD_TOO_SHORT', 'New password must be at least 6 characters.')
    }
    customer.password = ctx.body.newPassword
    // Every other session of the account ends with the old password.
    const current = (ctx.headers.authorization ?? '').replace(/^Bearer\s+/i, '').trim()
    for (const [token, record] of ctx.state.tokens) {
      if (record.kind === 'customer' && record.customerId === customer.id && token !== current) record.revoked = true
    }
    ctx.resetLimit(`customer-password:${customer.id}`)
    return { success: true, message: 'Password changed successfully.' }
  })

  router.post('/api/profiles/login', (ctx) => {
    const email = text(ctx.body.email)
    const password = typeof ctx.body.password === 'string' ? ctx.body.password : ''
    if (!email || !password) throw fail(400, 'MISSING_CREDENTIALS', 'Email and password are required.')
    if (!EMAIL.test(email)) throw fail(400, 'INVALID_EMAIL', 'Please enter a valid email address.')
    const key = `customer-login:${email.toLowerCase()}`
    if (ctx.isLimited(key, 5, 10 * 60_000)) throw fail(429, 'TOO_MANY_ATTEMPTS', 'Too many login attempts. Please wait.')
    const customer = activeCustomerByEmail(ctx.db, email)
    if (!customer || !customer.password || customer.password !== password) {
      ctx.limit(key, 5, 10 * 60_000)
      throw fail(401, 'INVALID_CREDENTIALS', 'Invalid email or password.')
    }
    if (customer.status !== 'Active') {
      throw fail(403, 'ACCOUNT_SUSPENDED', 'Your account has been suspended.', { reason: customer.suspension_reason ?? '' })
    }
    ctx.resetLimit(key)
    return signIn(ctx, customer)
  })

  router.get('/api/profiles/find-by-earning-id/:earningId', (ctx) => {
    customerFrom(ctx)
    const wanted = text(ctx.params.earningId).toUpperCase()
    const found = ctx.db.customers.find((c) => !c.deleted && c.status === 'Active' && c.earning_id.toUpperCase() === wanted)
    if (!found) throw fail(404, 'NOT_FOUND', 'Recipient not found. Check the Earning ID.')
    return { id: found.id, username: found.username, is_verified: found.is_verified }
  })

  router.post('/api/profiles/signup', (ctx) => {
    assertNotPaused(ctx, 'new_signup')
    const fullName = text(ctx.body.fullName)
    const phone = text(ctx.body.phone)
    const email = text(ctx.body.email)
    const password = typeof ctx.body.password === 'string' ? ctx.body.password : ''
    const locale = ctx.body.locale === 'en' ? 'en' : 'ar'
    if (fullName.length < 2 || fullName.length > 100) throw fail(400, 'INVALID_NAME', 'Please enter your full name.')
    if (!/^\+?\d{6,19}$/.test(phone)) throw fail(400, 'INVALID_PHONE', 'Please enter a valid phone number.')
    if (!EMAIL.test(email)) throw fail(400, 'INVALID_EMAIL', 'Please enter a valid email address.')
    if (password.length < 6) throw fail(400, 'PASSWORD_TOO_SHORT', 'Password must be at least 6 characters.')
    if (activeCustomerByEmail(ctx.db, email)) throw fail(409, 'EMAIL_EXISTS', 'This email is already registered.')
    const now = Date.now()
    const pending = ctx.db.pendingSignups.find((p) => p.email.toLowerCase() === email.toLowerCase())
    if (pending && pending.expiresAt > now) {
      return {
        success: true,
        code: 'PENDING_EXISTS',
        pendingEmail: pending.email,
        expiresInMinutes: Math.ceil((pending.expiresAt - now) / 60_000),
        resendCooldownSeconds: Math.max(0, Math.ceil((pending.resendAt - now) / 1000)),
      }
    }
    ctx.db.pendingSignups = ctx.db.pendingSignups.filter((p) => p !== pending)
    const fresh = { email, fullName, phone, password, locale, sends: 0 }
    sendCode(ctx, fresh)
    ctx.db.pendingSignups.push(fresh)
    return { success: true, pendingEmail: email, expiresInMinutes: CODE_MINUTES, resendCooldownSeconds: RESEND_SECONDS }
  })

  router.post('/api/profiles/verify-email', (ctx) => {
    const email = text(ctx.body.email)
    const code = text(ctx.body.code)
    const pending = ctx.db.pendingSignups.find((p) => p.email.toLowerCase() === email.toLowerCase())
    if (!pending) throw fail(400, 'NO_PENDING', 'No pending verification. Please sign up again.')
    const drop = () => (ctx.db.pendingSignups = ctx.db.pendingSignups.filter((p) => p !== pending))
    if (pending.expiresAt <= Date.now()) {
      drop()
      throw fail(400, 'CODE_EXPIRED', 'The code has expired. Please sign up again.')
    }
    if (code !== pending.code) {
      pending.attempts -= 1
      if (pending.attempts <= 0) {
        drop()
        throw fail(400, 'TOO_MANY_ATTEMPTS', 'Too many wrong attempts. Please sign up again.')
      }
      throw fail(400, 'WRONG_CODE', 'Wrong code.', { attemptsRemaining: pending.attempts })
    }
    drop()
    if (activeCustomerByEmail(ctx.db, pending.email)) throw fail(409, 'EMAIL_EXISTS', 'This email is already registered.')
    const customer = createCustomer(ctx, {
      username: pending.fullName.split(/\s+/)[0],
      email: pending.email,
      password: pending.password,
      phone: pending.phone,
    })
    return signIn(ctx, customer)
  })

  router.post('/api/profiles/resend-code', (ctx) => {
    const email = text(ctx.body.email)
    const pending = ctx.db.pendingSignups.find((p) => p.email.toLowerCase() === email.toLowerCase())
    if (!pending) throw fail(400, 'NO_PENDING', 'No pending verification. Please sign up again.')
    const wait = Math.ceil((pending.resendAt - Date.now()) / 1000)
    if (wait > 0) throw fail(429, 'COOLDOWN', 'Please wait before requesting another code.', { retryAfterSeconds: wait })
    if (pending.sends >= MAX_SENDS) throw fail(429, 'SEND_LIMIT', 'Too many code requests. Please wait and try again later.')
    if (ctx.body.locale === 'en' || ctx.body.locale === 'ar') pending.locale = ctx.body.locale
    sendCode(ctx, pending)
    return { success: true, expiresInMinutes: CODE_MINUTES, resendCooldownSeconds: RESEND_SECONDS }
  })

  // Google's code exchange is out of reach here. The stand-in reads the code instead: "unverified" answers
  // like a Google account whose e-mail is not verified, "email:<address>" signs in (or up) that address, and
  // any other code signs in the seeded Google customer.
  router.post('/api/profiles/auth/google/sign-in', (ctx) => {
    const code = text(ctx.body.code)
    if (!code) throw fail(400, 'MISSING_CODE', 'Google sign-in failed. Please try again.')
    if (text(ctx.body.redirectUri) !== GOOGLE_REDIRECT_URI) throw fail(400, 'INVALID_REDIRECT', 'Google sign-in failed. Please try again.')
    if (code === 'unverified') throw fail(400, 'OAUTH_EMAIL_NOT_VERIFIED', 'Your Google email is not verified.')
    const email = code.startsWith('email:') ? code.slice(6).trim() : 'lina.g@gmail.com'
    if (!EMAIL.test(email)) throw fail(400, 'INVALID_EMAIL', 'Please enter a valid email address.')
    let customer = activeCustomerByEmail(ctx.db, email)
    const isNewAccount = !customer
    if (!customer) {
      customer = createCustomer(ctx, { username: email.split('@')[0], email, password: null, is_google_account: true })
    }
    if (customer.status !== 'Active') {
      throw fail(403, 'ACCOUNT_SUSPENDED', 'Your account has been suspended.', { reason: customer.suspension_reason ?? '' })
    }
    return { ...signIn(ctx, customer), isNewAccount }
  })
}
