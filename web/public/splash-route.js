// A room window says where it is going instead of greeting. Runs before the application's own scripts.
;(function () {
  try {
    if (window.location.pathname.indexOf('/room') === -1) return
    var splash = document.getElementById('app-splash')
    splash.classList.add('is-room')
    splash.querySelector('.app-splash__tagline').textContent = 'جاري الدخول للغرفة'
  } catch {
    // The greeting stays.
  }
})()
