import { createRouter, createWebHistory } from 'vue-router'

// Each view (and its stylesheet) is fetched the first time its route is entered: a room window never
// downloads the launcher and the launcher never downloads the room page.
export const router = createRouter({
  history: createWebHistory('/'),
  routes: [
    { path: '/', name: 'chat', component: () => import('@/views/launcher/ChatView.vue') },
    { path: '/room', name: 'room', component: () => import('@/views/room/RoomView.vue') },
  ],
})
