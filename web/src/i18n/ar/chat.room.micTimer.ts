export default {
  room: {
    micTimer: {
      free: 'المايك متاح',
      unlimited: 'غير محدود',
    },
  },
}
