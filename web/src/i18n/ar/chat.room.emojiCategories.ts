export default {
  room: {
    emojiCategories: {
      smileys: 'وجوه',
      animals: 'حيوانات',
      food: 'طعام',
      activities: 'أنشطة',
    },
  },
}
