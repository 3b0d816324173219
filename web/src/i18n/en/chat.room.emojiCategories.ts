export default {
  room: {
    emojiCategories: {
      smileys: 'Smileys',
      animals: 'Animals',
      food: 'Food',
      activities: 'Activities',
    },
  },
}
