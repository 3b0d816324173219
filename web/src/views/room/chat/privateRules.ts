// Who may start a private conversation, by the room's private-message rule and the user's rank.

export type WhoCanDm = 'all' | 'membersAdmins' | 'admins' | 'disabled'

export function canIStartPrivateChat(whoCanDm: unknown, ownRank: number): boolean {
  switch (whoCanDm) {
    case 'disabled':
      return false
    case 'admins':
      return ownRank >= 2
    case 'membersAdmins':
      return ownRank >= 1
    default:
      return true
  }
}

/** The text that explains a refusal (under chat.room.toast). */
export function privateRefusalKey(whoCanDm: unknown): string {
  switch (whoCanDm) {
    case 'admins':
      return 'privateAdminsOnly'
    case 'membersAdmins':
      return 'privateGuestsBlocked'
    case 'disabled':
      return 'privateDisabled'
    default:
      return 'privateNotAvailable'
  }
}
