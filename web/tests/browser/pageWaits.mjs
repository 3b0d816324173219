// Waiting on a page in the browser tests: polling what can only be read asynchronously, and taking the
// notice on screen.

/**
 * Polls `read` until `done` holds for what it read, and returns that. (Playwright's waitForFunction counts a
 * returned promise as a truthy answer, so statistics, which the page can only read asynchronously, are polled here.)
 */
export async function until(read, done, what, { timeout = 30_000, polling = 250 } = {}) {
  const deadline = Date.now() + timeout
  for (;;) {
    const value = await read()
    if (done(value)) return value
    if (Date.now() > deadline) throw new Error(`${what} never happened; last seen: ${JSON.stringify(value)}`)
    await new Promise((resolve) => setTimeout(resolve, polling))
  }
}

/** The notice on screen (title and text), dismissed with its button. */
export async function takeNotice(page) {
  const dialog = page.locator('.kx-dialog--alert')
  await dialog.waitFor()
  const notice = [await dialog.locator('.kx-dialog__heading').textContent(), await dialog.locator('.kx-dialog__message').textContent()]
  await dialog.locator('.kx-button').click()
  return notice
}
