// The version in the footer: what the host reports for the running program, so the footer cannot drift from
// the installed build; the web build's own version outside the host (or until the host has answered).
import { ref } from 'vue'
import { app, isDesktopHost } from '@/shell/host'

export function useAppVersion() {
  const appVersion = ref<string>(__KORVEX_VERSION__)
  if (isDesktopHost()) {
    app
      .getVersion()
      .then((version) => {
        if (typeof version === 'string' && version) appVersion.value = version
      })
      .catch(() => undefined)
  }
  return appVersion
}
