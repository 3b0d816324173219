import './index.css'
import { createApp } from 'vue'
import App from './App.vue'
import { draggable } from '@/shell/draggable'
import { installPageKeys } from './keys'
import { installDialogFocus } from '@/shell/dialogFocus'
import { router } from './router'
import { dismissSplash } from './splash'
import { i18n, setLocale } from '@/shell/locale'
import { authSession } from '@/api/authSession'
import { prefetchLobbyLists } from '@/views/launcher/lobby/prefetchLobby'

authSession.installAxiosInterceptors()
installPageKeys()
const route = router.resolve(window.location.pathname)
if (route.name === 'chat') prefetchLobbyLists()

// The page mounts with its language's texts in place (a failed load mounts it all the same, showing keys, rather
// than leaving the splash up). The locale is written back on every start, so a first start stores "ar" and the
// document's lang is always set.
const localeReady = setLocale(i18n.global.locale.value)
// The window's page is fetched beside its catalogue, not once the mounted router asks for it: the router's own
// load then finds it loaded or on its way.
for (const record of route.matched) {
  const view = record.components?.default
  if (typeof view === 'function') void (view as () => Promise<unknown>)().catch(() => undefined)
}
void localeReady
  .catch(() => {})
  .then(() => {
    createApp(App).use(router).use(i18n).directive('draggable', draggable).mount('#app')
    installDialogFocus()
    dismissSplash()
  })
