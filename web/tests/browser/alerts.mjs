// The application's notices as a browser test meets them: one modal alert at a time, dismissed with its button.
import assert from 'node:assert/strict'

/** Waits for the notice with this heading, checks its text against `message` when given, and dismisses it. */
export async function dismissNotice(page, heading, message) {
  const alert = page.locator('.kx-dialog--alert')
  await alert.locator('.kx-dialog__heading', { hasText: heading }).waitFor()
  if (message) assert.match(await alert.locator('.kx-dialog__message').textContent(), message)
  await alert.locator('.kx-button').click()
  await alert.waitFor({ state: 'detached' })
}
