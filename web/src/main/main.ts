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

// Written back on every start, so a first start stores "ar" and the document's lang is always set.
setLocale(i18n.global.locale.value)
authSession.installAxiosInterceptors()
installPageKeys()
if (router.resolve(window.location.pathname).name === 'chat') prefetchLobbyLists()

createApp(App).use(router).use(i18n).directive('draggable', draggable).mount('#app')
installDialogFocus()

dismissSplash()
