// Opens the room page the way a room window does: its address carries the join payload, and the test plays the
// service on the socket of the store the page is given (tests mock the session hooks to hand it over).
import { flushPromises, mount } from '@vue/test-utils'
import { createMemoryHistory, createRouter } from 'vue-router'
import { i18n } from '@/shell/locale'
import { encodeJoinPayload, type JoinPayload } from '@/shell/joinPayload'
import type { RoomUser } from '@/realtime'
import RoomView from '../RoomView.vue'
import { snapshot, type FakeSocket } from './roomFixtures'

/** Mounts the page at /room (with no payload when `payload` is null); leaving goes to a `.lobby` page. */
export async function mountRoomPage(payload: JoinPayload | null) {
  window.history.replaceState({}, '', payload ? `/room?p=${encodeURIComponent(encodeJoinPayload(payload))}` : '/room')
  const router = createRouter({
    history: createMemoryHistory(),
    routes: [
      { path: '/', component: { template: '<div class="lobby" />' } },
      { path: '/room', component: { template: '<div />' } },
    ],
  })
  await router.push('/room')
  const wrapper = mount(RoomView, { global: { plugins: [router, i18n] }, attachTo: document.body })
  await flushPromises()
  return { wrapper, router }
}

/** The service admits the user as `you` into a room holding `users`. */
export function admit(io: FakeSocket, you: RoomUser, users: RoomUser[]) {
  io.answer('room:join', { ok: true })
  io.serverSends('room:joined', snapshot(you, users))
}
