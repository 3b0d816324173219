export default {
  notify: {
    success: 'Success',
    error: 'Error',
    required: 'Required',
    notice: 'Notice',
  },
}
