export default {
  root: {
    log: {
      action: {
        add_root: 'Added a root',
        edit_root: 'Edited a root',
        delete_root: 'Deleted a root',
        ban_user: 'Banned a user',
        unban_user: 'Unbanned a user',
      },
    },
  },
}
