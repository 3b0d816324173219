export default {
  room: {
    micTimer: {
      free: 'Mic Free',
      unlimited: 'Unlimited',
    },
  },
}
