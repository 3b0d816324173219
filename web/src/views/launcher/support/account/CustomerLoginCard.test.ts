// The customer login as the user meets it: the form never hands the address to the browser's own check, so
// what is wrong is said by the app, in the user's language.
import { afterEach, describe, expect, it } from 'vitest'
import { mount } from '@vue/test-utils'
import { i18n } from '@/shell/locale'
import CustomerLoginCard from './CustomerLoginCard.vue'
import { customerAccount } from './customerStore'

afterEach(() => {
  customerAccount.customerEmail.value = ''
  customerAccount.customerPassword.value = ''
  customerAccount.loginError.value = ''
  i18n.global.locale.value = 'ar'
})

describe('the customer login form', () => {
  it.each([
    ['en', 'Please enter both email and password.'],
    ['ar', i18n.global.t('chat.support.login.errorMissingFields', {}, { locale: 'ar' })],
  ])('does not validate natively; a malformed address without a password gets the app’s text (%s)', async (locale, text) => {
    i18n.global.locale.value = locale as 'en' | 'ar'
    const card = mount(CustomerLoginCard, { attachTo: document.body })
    const form = card.get('form').element as HTMLFormElement
    expect(form.noValidate).toBe(true)
    await card.get('input[name="kx-cs-account-address"]').setValue('not-an-address')
    form.requestSubmit()
    expect(customerAccount.loginError.value).toBe(text)
    expect(text).not.toBe('chat.support.login.errorMissingFields')
    card.unmount()
  })
})
