// The root control panel's seven tabs, in their order, with their label keys.

export type RootTabId =
  | 'home'
  | 'manage-room'
  | 'root-account'
  | 'online-users'
  | 'banned-users'
  | 'log-history'
  | 'change-password'

export const ROOT_TABS: readonly Readonly<{ id: RootTabId; key: string; label: string }>[] = Object.freeze([
  { id: 'home', key: 'chat.rootTabs.home', label: 'Home' },
  { id: 'manage-room', key: 'chat.rootTabs.manageRoom', label: 'Manage Room' },
  { id: 'root-account', key: 'chat.rootTabs.rootAccount', label: 'Root Accounts' },
  { id: 'online-users', key: 'chat.rootTabs.onlineUsers', label: 'Online Users' },
  { id: 'banned-users', key: 'chat.rootTabs.bannedUsers', label: 'Banned Users' },
  { id: 'log-history', key: 'chat.rootTabs.logHistory', label: 'Log History' },
  { id: 'change-password', key: 'chat.rootTabs.changePassword', label: 'Change Password' },
])
