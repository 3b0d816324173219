export default {
  nav: {
    searchPlaceholder: 'What are you looking for?',
  },
}
