// The stand-in's starting data: a small but believable service with rooms in several countries (VIP rooms,
// a hot room, an expired VIP room and an expired room), room accounts of every rank, owners, root families,
// registered names, customers with points, tickets and purchases, ban lists, logs and the pause flags.
// Every password and code below is a fixed test credential of this stand-in; README.md lists the useful ones.

const DAY = 86_400_000
const MINUTE = 60_000

const PERMISSION_KEYS = [
  'kickout',
  'blockMachine',
  'muteUsers',
  'sortMicList',
  'clearText',
  'broadcast',
  'unban',
  'logs',
  'manageAccounts',
  'controlPanel',
  'roomSettings',
  'adminReports',
  'manageMembers',
  'manageAdmins',
  'manageSuperAdmins',
  'manageMasters',
]

const ADMIN_KEYS = ['kickout', 'blockMachine', 'muteUsers', 'clearText', 'broadcast', 'sortMicList']
const SUPERADMIN_KEYS = [...ADMIN_KEYS, 'unban', 'logs', 'manageAccounts', 'manageMembers', 'manageAdmins', 'controlPanel']

export { PERMISSION_KEYS }

/** The permissions an account of that type gets by default. */
export function defaultPermissions(type) {
  const granted =
    type === 'admin' ? ADMIN_KEYS : type === 'superadmin' ? SUPERADMIN_KEYS : ['master', 'mastergirl'].includes(type) ? PERMISSION_KEYS : []
  return Object.fromEntries(PERMISSION_KEYS.map((k) => [k, granted.includes(k)]))
}

export const DEFAULT_SETTINGS = {
  design: {
    titleBarColor: '#eaeefb',
    backColor: '#e3ebfb',
    frameColor: '#e3ebfb',
    borderColor: '#013a92',
    fontColor: '#0a2881',
    title: null,
    welcome: null,
  },
  voice: {
    whoCanTalk: 'all',
    durationGuest: 200,
    durationMember: 300,
    durationAdmin: 300,
    durationSuperAdmin: 300,
    durationMaster: 0,
    maxDuplexSpeakers: 1,
  },
  webcam: { whoCanPublish: 'all', videoQuality: 'high' },
  private: { whoCanDm: 'all' },
  advanced: {
    allowAddingMasters: true,
    allowChangingRoomSettings: true,
    roomLock: 'open',
    lockReason: '',
    disableAvatars: false,
    deactivateUrls: false,
  },
}

function settings(overrides = {}) {
  const out = structuredClone(DEFAULT_SETTINGS)
  for (const [section, fields] of Object.entries(overrides)) Object.assign(out[section], fields)
  return out
}

function iso(ms) {
  return new Date(ms).toISOString()
}

function dateOnly(ms) {
  return iso(ms).slice(0, 10)
}

export const PAUSE_KEYS = [
  'maintenance_mode',
  'send_points',
  'buy_points',
  'room_join',
  'withdraw_points',
  'upload_files',
  'voice',
  'voice_call',
  'webcam',
  'new_signup',
]

export function buildSeed(now = Date.now()) {
  const countries = [
    { id: 1, name: 'Syria', code: 'SY' },
    { id: 2, name: 'Saudi Arabia', code: 'SA' },
    { id: 3, name: 'Egypt', code: 'EG' },
    { id: 4, name: 'Iraq', code: 'IQ' },
    { id: 5, name: 'Jordan', code: 'JO' },
    { id: 6, name: 'Lebanon', code: 'LB' },
    { id: 7, name: 'Morocco', code: 'MA' },
    { id: 8, name: 'Algeria', code: 'DZ' },
    { id: 9, name: 'Kuwait', code: 'KW' },
    { id: 10, name: 'United Arab Emirates', code: 'AE' },
  ].map((c) => ({ ...c, flag: `/uploads/flags/${c.code.toLowerCase()}.svg` }))

  const customers = [
    {
      id: 1,
      username: 'Sara',
      email: 'sara@example.com',
      password: 'sara-pass-1',
      earning_id: 'KX-48213',
      type: 'Premium',
      phone: '+963944123456',
      is_verified: true,
      is_google_account: false,
      last_login: iso(now - 2 * DAY),
      created_at: iso(now - 400 * DAY),
      status: 'Active',
      suspension_reason: '',
      deleted: false,
      points: 5200,
      giftable_points: 1800,
      points_used: 2350,
    },
    {
      id: 2,
      username: 'Khaled',
      email: 'khaled@example.com',
      password: 'khaled-pass-1',
      earning_id: 'KX-77120',
      type: 'Standard',
      phone: '+966501234567',
      is_verified: true,
      is_google_account: false,
      last_login: iso(now - 5 * DAY),
      created_at: iso(now - 200 * DAY),
      status: 'Active',
      suspension_reason: '',
      deleted: false,
      points: 900,
      giftable_points: 900,
      points_used: 300,
    },
    {
      id: 3,
      username: 'Huda',
      email: 'huda@example.com',
      password: 'huda-pass-1',
      earning_id: 'KX-30555',
      type: 'Standard',
      phone: '+201001234567',
      is_verified: false,
      is_google_account: false,
      last_login: null,
      created_at: iso(now - 20 * DAY),
      status: 'Active',
      suspension_reason: '',
      deleted: false,
      points: 120,
      giftable_points: 0,
      points_used: 0,
    },
    {
      id: 4,
      username: 'Lina',
      email: 'lina.g@gmail.com',
      password: null,
      earning_id: 'KX-61902',
      type: 'Standard',
      phone: '',
      is_verified: true,
      is_google_account: true,
      last_login: iso(now - DAY),
      created_at: iso(now - 90 * DAY),
      status: 'Active',
      suspension_reason: '',
      deleted: false,
      points: 2400,
      giftable_points: 600,
      points_used: 100,
    },
    {
      id: 5,
      username: 'Bassam',
      email: 'bassam@example.com',
      password: 'bassam-pass-1',
      earning_id: 'KX-11847',
      type: 'Standard',
      phone: '+9613123456',
      is_verified: true,
      is_google_account: false,
      last_login: iso(now - 30 * DAY),
      created_at: iso(now - 300 * DAY),
      status: 'Suspended',
      suspension_reason: 'Repeated abuse reports from room staff.',
      deleted: false,
      points: 50,
      giftable_points: 0,
      points_used: 0,
    },
    {
      id: 6,
      username: 'Walid',
      email: 'walid@example.com',
      password: 'walid-pass-1',
      earning_id: 'KX-90001',
      type: 'Standard',
      phone: '+962791234567',
      is_verified: true,
      is_google_account: false,
      last_login: iso(now - 60 * DAY),
      created_at: iso(now - 500 * DAY),
      status: 'Active',
      suspension_reason: '',
      deleted: true,
      points: 0,
      giftable_points: 0,
      points_used: 0,
    },
  ]

  const room = (id, name, countryId, extra = {}) => ({
    id,
    name,
    country_id: countryId,
    owner: extra.owner ?? `${name.split(' ')[0]} Owner`,
    ownerPassword: extra.ownerPassword ?? `owner-${id}-pass`,
    email: extra.email ?? `owner${id}@rooms.example.com`,
    code: extra.code ?? `RC-${String(1000 + id * 37)}`,
    capacity: extra.capacity ?? 100,
    vip: extra.vip ?? false,
    vipExpiryDate: extra.vipExpiryDate ?? null,
    expiryDate: extra.expiryDate ?? dateOnly(now + 180 * DAY),
    startDate: dateOnly(now - 200 * DAY),
    userId: extra.userId ?? null,
    memberCount: extra.memberCount ?? 50,
    adminCount: extra.adminCount ?? 5,
    superAdminCount: extra.superAdminCount ?? 3,
    masterCount: extra.masterCount ?? 1,
    recentGifts: extra.recentGifts ?? 0,
    lastGiftAt: extra.lastGiftAt ?? 0,
    isHot: extra.isHot ?? false,
    settings: settings(extra.settings),
    rootExpiry: dateOnly(now + 300 * DAY),
  })

  const rooms = [
    room(1, 'Damascus Nights', 1, {
      owner: 'Abu Fares',
      ownerPassword: 'fares-1234',
      email: 'abufares@example.com',
      code: 'DN-7Q4ZKM',
      capacity: 150,
      vip: true,
      vipExpiryDate: dateOnly(now + 40 * DAY),
      userId: 1,
      recentGifts: 3,
      lastGiftAt: now - 4 * MINUTE,
      settings: {
        design: { title: 'ليالي دمشق', welcome: 'أهلاً وسهلاً %NAME% في ليالي دمشق' },
        voice: { maxDuplexSpeakers: 2 },
      },
    }),
    room(2, 'Jasmine Lounge', 1, { owner: 'Layla', ownerPassword: 'layla-1234', userId: 1 }),
    room(3, 'Aleppo Citadel', 1, { owner: 'Hassan', userId: 2 }),
    room(4, 'Riyadh Majlis', 2, { owner: 'Faisal', vip: true, vipExpiryDate: dateOnly(now + 90 * DAY), userId: 2 }),
    room(5, 'Jeddah Waves', 2, { owner: 'Majed' }),
    room(6, 'Nile Breeze', 3, {
      owner: 'Mona',
      vip: true,
      vipExpiryDate: dateOnly(now + 15 * DAY),
      isHot: true,
      recentGifts: 7,
      lastGiftAt: now - 20_000,
    }),
    room(7, 'Cairo Talk', 3, { owner: 'Sherif', settings: { advanced: { roomLock: 'members' } } }),
    room(8, 'Baghdad Evenings', 4, { owner: 'Ali' }),
    room(9, 'Amman Hills', 5, { owner: 'Rakan', vip: true, vipExpiryDate: dateOnly(now - DAY) }),
    room(10, 'Beirut Cafe', 6, { owner: 'Georges' }),
    room(11, 'Marrakech Stars', 7, { owner: 'Youssef' }),
    room(12, 'Algiers Melody', 8, { owner: 'Amine' }),
    room(13, 'Kuwait Diwan', 9, { owner: 'Bader', vip: true, vipExpiryDate: dateOnly(now + 200 * DAY) }),
    room(14, 'Dubai Skyline', 10, { owner: 'Rashid' }),
    room(15, 'Old Homs', 1, { owner: 'Adnan', expiryDate: dateOnly(now - DAY) }),
    room(16, 'Quiet Corner', 3, { owner: 'Samia', settings: { advanced: { roomLock: 'gate' } } }),
  ]

  let accountId = 0
  const account = (roomId, username, type, password, extra = {}) => ({
    id: ++accountId,
    roomId,
    username,
    password,
    type,
    locked: extra.locked ?? false,
    boundFingerprint: extra.boundFingerprint ?? null,
    permissions: extra.permissions ?? defaultPermissions(type),
    controlPanel: (extra.permissions ?? defaultPermissions(type)).controlPanel,
    createdAt: iso(now - 100 * DAY + accountId * DAY),
  })
  const roomAccounts = [
    account(1, 'Rami', 'member', 'rami-1234'),
    account(1, 'Hala', 'admin', 'hala-1234'),
    account(1, 'Omar', 'superadmin', 'omar-1234'),
    account(1, 'Karim', 'master', 'karim-1234'),
    account(1, 'Nour', 'mastergirl', 'nour-1234'),
    account(1, 'Yasmin', 'member', 'yasmin-1234', { locked: true, boundFingerprint: 'fp-yasmin-device-0001' }),
    account(1, 'Mira', 'admin', 'mira-room-1'),
    account(1, 'Salim', 'member', 'salim-1234'),
    account(2, 'Tarek', 'member', 'tarek-1234'),
    account(2, 'Reem', 'admin', 'reem-1234'),
    account(4, 'Sultan', 'superadmin', 'sultan-1234'),
    account(6, 'Hany', 'master', 'hany-1234'),
  ]
  // An older record without a permissions object: its rights are flags on the record itself.
  const legacy = account(6, 'Tamer', 'admin', 'tamer-1234')
  delete legacy.permissions
  Object.assign(legacy, { kickout: true, blockMachine: true, muteUsers: true, clearText: false, broadcast: true, sortMicList: true })
  roomAccounts.push(legacy)

  const root = (id, name, password, roomName, extra = {}) => ({
    id,
    name,
    password,
    room: roomName,
    isParent: extra.parentId ? false : true,
    parentId: extra.parentId ?? null,
    rootsLimit: extra.rootsLimit ?? 0,
    controlPanel: extra.controlPanel ?? true,
    locked: extra.locked ?? false,
    boundFingerprint: extra.boundFingerprint ?? null,
    blockLogin: extra.blockLogin ?? false,
    panelAccess: extra.panelAccess ?? true,
    expiryDate: extra.expiryDate ?? dateOnly(now + 300 * DAY),
    createdAt: iso(now - 150 * DAY + id * DAY),
  })
  const roots = [
    root(1, 'dn_root', 'root-1234', 'Damascus Nights', { rootsLimit: 3 }),
    root(2, 'dn_helper', 'helper-1234', 'Damascus Nights', { parentId: 1, controlPanel: true }),
    root(3, 'dn_watch', 'watch-1234', 'Damascus Nights', { parentId: 1, controlPanel: false }),
    root(4, 'jl_root', 'blocked-1234', 'Jasmine Lounge', { rootsLimit: 2, blockLogin: true }),
    root(5, 'jl_child', 'child-1234', 'Jasmine Lounge', { parentId: 4 }),
    root(6, 'twin', 'twin-1234', 'Riyadh Majlis', { rootsLimit: 1 }),
    root(7, 'twin', 'twin-1234', 'Nile Breeze', { rootsLimit: 1 }),
    root(8, 'nb_root', 'nb-1234', 'Nile Breeze', { locked: true, boundFingerprint: 'fp-nb-root-device-01', rootsLimit: 2 }),
    root(9, 'cairo_root', 'cairo-1234', 'Cairo Talk', { panelAccess: false }),
  ]

  const vipTypes = [
    { id: 1, name: 'Gold', logo: '/uploads/vip-types/gold.svg', weight: 'bold' },
    { id: 2, name: 'Diamond', logo: '/uploads/vip-types/diamond.svg', weight: 'bold' },
    { id: 3, name: 'Silver', logo: '/uploads/vip-types/silver.svg', weight: 'normal' },
  ]

  let photoId = 0
  const vip = (id, vipName, userId, password, extra = {}) => ({
    id,
    vip_name: vipName,
    user_id: userId,
    password,
    code: extra.code ?? `VC-${String(5000 + id * 113)}`,
    status: extra.status ?? 'Active',
    expiry_date: extra.expiry_date === undefined ? dateOnly(now + 120 * DAY) : extra.expiry_date,
    start_date: dateOnly(now - 60 * DAY),
    vip_type_id: extra.vip_type_id ?? 1,
    level: extra.level ?? 1,
    views: extra.views ?? 0,
    likes: extra.likes ?? 0,
    bans: extra.bans ?? 0,
    talk_minutes: extra.talk_minutes ?? 0,
    active_percent: extra.active_percent ?? 0,
    followers: extra.followers ?? 0,
    following: extra.following ?? 0,
    posts_count: extra.posts_count ?? 0,
    logo: extra.logo === undefined ? `/uploads/vip/${id}.svg` : extra.logo,
    about: extra.about ?? '',
    bio: extra.bio ?? '',
    real_name: extra.real_name ?? '',
    nationality: extra.nationality ?? '',
    birth_place: extra.birth_place ?? '',
    resident: extra.resident ?? '',
    work: extra.work ?? '',
    gender: extra.gender ?? '',
    relationship: extra.relationship ?? '',
    background: extra.background ?? '',
    gallery: (extra.photos ?? []).map((title, i) => ({
      id: ++photoId,
      vip_profile_id: id,
      image_path: `/uploads/gallery/${id}-${i + 1}.svg`,
      title,
    })),
  })
  const vipProfiles = [
    vip(1, 'Nora', 1, 'nora-vip-1', {
      level: 12,
      views: 1840,
      likes: 40,
      talk_minutes: 3210,
      active_percent: 87.5,
      followers: 310,
      following: 42,
      posts_count: 18,
      about: 'صوتي لكم دائمًا',
      bio: 'Music, poetry and good company.',
      real_name: 'Nora Haddad',
      nationality: 'Syrian',
      birth_place: 'Damascus',
      resident: 'Damascus',
      work: 'Radio host',
      gender: 'Female',
      relationship: 'Single',
      background: 'r21.png',
      vip_type_id: 2,
      photos: ['Sunset', 'Studio', 'Old city'],
    }),
    vip(2, 'Mira', 1, 'mira-vip-1', { level: 7, views: 640, likes: 25, talk_minutes: 800, vip_type_id: 1, gender: 'f' }),
    vip(3, 'Zain', 2, 'zain-vip-1', {
      level: 55,
      views: 9200,
      likes: 310,
      bans: 1,
      talk_minutes: 12040,
      active_percent: 64.2,
      about: 'Night owl',
      gender: 'Male',
      vip_type_id: 2,
      photos: ['Desert'],
    }),
    vip(4, 'Samir', 2, 'samir-vip-1', { level: 3, views: 120, likes: 4, bans: 2, vip_type_id: 3 }),
    vip(5, 'Dana', 3, 'dana-vip-1', { level: 20, views: 2100, likes: 95, talk_minutes: 1500, vip_type_id: 1 }),
    vip(6, 'Lina VIP', 4, 'lina-vip-1', { level: 12, views: 1840, likes: 40, talk_minutes: 90, vip_type_id: 1, logo: null }),
    vip(7, 'Fadi', 3, 'fadi-vip-1', { status: 'Inactive', level: 30, views: 5000, likes: 200 }),
    vip(8, 'Rana', 2, 'rana-vip-1', { expiry_date: dateOnly(now - 3 * DAY), level: 9, views: 700, likes: 31 }),
    vip(9, 'Hadi', 1, 'hadi-vip-1', { level: 150, views: 31000, likes: 1200, talk_minutes: 40000, vip_type_id: 2, bans: 3 }),
    vip(10, 'Salma', 2, 'salma-vip-1', { level: 4, views: 90, likes: 2, expiry_date: null }),
  ]

  const tx = []
  let txId = 1000
  const addTx = (userId, daysAgo, name, amount, type, message = '', description = '') =>
    tx.push({ id: ++txId, user_id: userId, name, amount, type, message, description, date: iso(now - daysAgo * DAY) })
  addTx(1, 30, 'System', 5000, 'recharge', 'Points purchase via creditcard')
  addTx(1, 25, 'Zain', -200, 'gift_sent', 'For the best song tonight')
  addTx(1, 20, 'Khaled', 300, 'gift_received', '', 'Points received from Khaled for Nora: Beautiful voice')
  addTx(1, 19, 'Dana', 150, 'gift_received', '', 'Points received from Huda for Nora: شكراً')
  addTx(1, 18, 'Service Purchase', -1000, 'purchase', 'Purchase of "Room - 1 Month" service.')
  addTx(1, 12, 'Khaled', 80, 'gift_received', '', 'Points received from Khaled for Nora: again')
  addTx(1, 10, 'Point Withdraw', -100, 'withdraw_request', 'Withdrawal request #1')
  addTx(1, 8, 'Point Withdraw Refund', 100, 'withdraw_refund', 'Refund after rejected withdrawal #1')
  addTx(1, 6, 'Lina', 29, 'gift_received', '', 'Points received from Lina for Nora: small thanks')
  addTx(1, 3, 'System', 50, 'admin_adjust', 'Compensation for downtime')
  addTx(1, 1, 'Sami', 500, 'gift_received', '', 'Points received from Sami for Mira: welcome')
  addTx(2, 40, 'System', 1200, 'recharge', 'Points purchase via paypal')
  addTx(2, 20, 'Nora', -300, 'gift_sent', 'Beautiful voice')
  addTx(2, 15, 'Huda', 250, 'gift_received', '', 'Points received from Huda for Zain: respect')
  addTx(3, 10, 'System', 120, 'admin_adjust', 'Welcome bonus')
  addTx(4, 14, 'System', 2400, 'recharge', 'Points purchase via creditcard')

  const ticketTypes = [
    { id: 1, type: 'General', priority: 'normal', response_time: '24 hours' },
    { id: 2, type: 'Support Request', priority: 'normal', response_time: '12 hours' },
    { id: 3, type: 'Billing', priority: 'high', response_time: '6 hours' },
    { id: 4, type: 'Account Recovery', priority: 'urgent', response_time: '2 hours' },
  ]

  const tickets = [
    {
      id: 101,
      type: 'General',
      details: 'General Support',
      content: 'I cannot see my room in the lobby since yesterday.',
      status: 'Answered',
      created: iso(now - 9 * DAY),
      userId: 1,
      username: 'Sara',
      actionRequired: 'none',
      responses: [
        { id: 1, isCustomer: false, admin: 'Support', date: iso(now - 8 * DAY), content: 'Your room was hidden after its renewal; it is listed again.', attachments: [] },
        { id: 2, isCustomer: true, admin: 'Sara', date: iso(now - 7 * DAY), content: 'Thank you! What is my new room code?', attachments: [] },
        {
          id: 3,
          isCustomer: false,
          admin: 'Support',
          date: iso(now - 6 * DAY),
          content: 'Your new room code is: DN-7Q4ZKM',
          maskedContent: 'Your new room code is: ••••••••',
          hasSecrets: true,
          attachments: [],
        },
      ],
    },
    {
      id: 102,
      type: 'Service Purchase',
      details: 'Room - 1 Month',
      content: 'Purchase of Room - 1 Month service for 1000 points.',
      status: 'Completed',
      created: iso(now - 18 * DAY),
      userId: 1,
      username: 'Sara',
      actionRequired: 'none',
      responses: [],
    },
    {
      id: 103,
      type: 'Withdrawal',
      details: 'Withdraw Points — 100 pt → $70.00 (western_union)',
      content:
        'Withdrawal Request #1\nPoints: 100\nNet payout: $70.00\nPayment method: western_union\nStatus: Pending review.',
      status: 'Pending',
      created: iso(now - 2 * DAY),
      userId: 1,
      username: 'Sara',
      actionRequired: 'id_verification',
      responses: [
        { id: 4, isCustomer: false, admin: 'Support', date: iso(now - DAY), content: 'Please attach a photo of your ID to complete the payout.', attachments: [] },
      ],
    },
    {
      id: 104,
      type: 'Billing',
      details: 'Billing Support',
      content: 'I was charged twice for points.',
      status: 'Open',
      created: iso(now - DAY),
      userId: 2,
      username: 'Khaled',
      actionRequired: 'none',
      responses: [],
    },
  ]

  const services = [
    { id: 1, name: 'Room - 1 Month', price: 1000, details: 'A chat room of your own for one month.', status: 'Active', type: 'room', duration_months: 1, room_is_vip: false },
    { id: 2, name: 'VIP Room - 3 Months', price: 4500, details: 'A VIP room listed first in the lobby.', status: 'Active', type: 'room', duration_months: 3, room_is_vip: true },
    { id: 3, name: 'VIP Name', price: 1500, details: 'A registered name with its own profile.', status: 'Active', type: 'vip_name', duration_months: 1 },
    { id: 4, name: 'VIP Boost', price: 800, details: 'Make one of your rooms VIP.', status: 'Active', type: 'vip_boost', duration_months: 1 },
    { id: 5, name: 'Clear VIP Bans', price: 300, details: 'Remove every ban of one of your VIP names.', status: 'Active', type: 'unban' },
    { id: 6, name: 'Room Root Account', price: 600, details: 'A control-panel account for your room.', status: 'Active', type: 'root', duration_months: 1, root_count: 1 },
    { id: 7, name: 'Name Color', price: 200, details: 'Show your name in a colour of your choice.', status: 'Active', type: 'extra' },
    { id: 8, name: 'Avatar Frame', price: 150, details: 'A golden frame around your avatar.', status: 'Active', type: 'extra' },
    { id: 9, name: 'Old Offer', price: 10, details: 'No longer sold.', status: 'Inactive', type: 'extra' },
  ]

  const withdrawalConfig = {
    min_points: 50,
    max_points: 1000,
    fee_percent: 30,
    daily_limit: 2,
    cooldown_minutes: 5,
    countries: [
      { code: 'SY', en: 'Syria', ar: 'سوريا' },
      { code: 'LB', en: 'Lebanon', ar: 'لبنان' },
      { code: 'IQ', en: 'Iraq', ar: 'العراق' },
      { code: 'DZ', en: 'Algeria', ar: 'الجزائر' },
      { code: 'SA', en: 'Saudi Arabia', ar: 'المملكة العربية السعودية' },
      { code: 'BH', en: 'Bahrain', ar: 'البحرين' },
      { code: 'JO', en: 'Jordan', ar: 'الأردن' },
      { code: 'KW', en: 'Kuwait', ar: 'الكويت' },
      { code: 'MA', en: 'Morocco', ar: 'المغرب' },
      { code: 'EG', en: 'Egypt', ar: 'مصر' },
      { code: 'TR', en: 'Turkey', ar: 'تركيا' },
      { code: 'AE', en: 'United Arab Emirates', ar: 'الإمارات العربية المتحدة' },
      { code: 'DE', en: 'Germany', ar: 'ألمانيا' },
    ],
  }

  const pauseFlags = PAUSE_KEYS.map((key) => ({ setting_key: key, is_paused: false, message: null }))

  // Connections to rooms as the realtime part of the service would see them.
  let clientNo = 1000
  const live = (roomId, username, type, location, minutesAgo, extra = {}) => ({
    roomId,
    clientId: `c-${++clientNo}`,
    username,
    type,
    ip: extra.ip ?? `10.0.${roomId}.${clientNo % 250}`,
    location,
    fingerprint: extra.fingerprint ?? `fp-live-${clientNo}`,
    vipId: extra.vipId ?? null,
    joinedAt: iso(now - minutesAgo * MINUTE),
  })
  // People seated without a live client. None bears the name of a seeded login: a name in use in the room
  // would refuse that login's entry.
  const presence = [
    live(1, 'Hiba', 'admin', 'SY', 95),
    live(1, 'Rayyan', 'member', 'SY', 30),
    live(1, 'Zain', 'registered', 'SA', 12, { vipId: 3 }),
    live(1, 'Guest_77', 'guest', 'DE', 0.5),
    live(1, 'Kinan', 'master', 'SY', 220),
    live(1, 'Ahmad', 'guest', 'Local', 3),
    live(2, 'Tarek', 'member', 'SY', 40),
    live(2, 'Visitor', 'guest', 'LB', 8),
    live(4, 'Sultan', 'superadmin', 'SA', 61),
    live(4, 'Noura', 'guest', 'SA', 5),
    live(4, 'Fahad', 'guest', 'KW', 2),
    ...['Mona', 'Hany', 'Ola', 'Amr', 'Dina', 'Karim S', 'Nada', 'Omar F', 'Rania'].map((n, i) =>
      live(6, n, i === 1 ? 'master' : 'guest', 'EG', 10 + i * 7),
    ),
    live(8, 'Ali', 'owner', 'IQ', 75),
    live(13, 'Bader', 'owner', 'KW', 18),
  ]

  const loginLogs = []
  let logId = 0
  const people = ['Rami', 'Hala', 'Guest_12', 'Omar', 'Zain', 'Karim', 'Ahmad', 'Nour', 'Visitor', 'Salim']
  const types = ['member', 'admin', 'guest', 'superadmin', 'registered', 'master', 'guest', 'mastergirl', 'guest', 'member']
  for (let i = 0; i < 30; i++) {
    const login = now - (i + 1) * 3 * 3_600_000
    const open = i === 0
    const duration = 600 + ((i * 977) % 7200)
    loginLogs.push({
      id: ++logId,
      roomId: 1,
      username: people[i % people.length],
      user_type: types[i % types.length],
      ip_address: `10.1.${i % 8}.${20 + i}`,
      location: i % 7 === 3 ? 'Local' : ['SY', 'SA', 'LB', 'DE', 'EG'][i % 5],
      login_date: iso(login),
      logout_date: open ? null : iso(login + duration * 1000),
      duration_seconds: open ? null : duration,
      fingerprint: i % 4 === 0 ? null : `fp-log-${i}`,
    })
  }
  loginLogs.push({
    id: logId + 1,
    roomId: 2,
    username: 'Tarek',
    user_type: 'member',
    ip_address: '10.2.0.9',
    location: 'SY',
    login_date: iso(now - 3_600_000),
    logout_date: null,
    duration_seconds: null,
    fingerprint: 'fp-tarek',
  })

  const adminReports = []
  const actions = ['kick', 'ban', 'mute', 'clear_text', 'unban', 'update_account', 'room_settings']
  for (let i = 0; i < 25; i++) {
    adminReports.push({
      id: i + 1,
      roomId: 1,
      admin_username: ['Hala', 'Omar', 'Karim', 'Abu Fares'][i % 4],
      admin_type: ['admin', 'superadmin', 'master', 'owner'][i % 4],
      action_type: actions[i % actions.length],
      target_username: i % 6 === 5 ? '' : people[(i + 3) % people.length],
      created_at: iso(now - (i + 1) * 5 * 3_600_000),
    })
  }

  const bans = [
    { id: 1, roomId: 1, kind: 'user', targetUsername: 'Spammer1', targetIp: '10.9.0.1', targetFingerprint: 'fp-spam-000000000001', banScope: 'device', actorUsername: 'Hala', createdAt: iso(now - 3 * DAY), expiresAt: null, creatorRootId: null },
    { id: 2, roomId: 1, kind: 'user', targetUsername: 'Troll', targetIp: '10.9.0.2', targetFingerprint: null, banScope: 'ip', actorUsername: 'Omar', createdAt: iso(now - DAY), expiresAt: iso(now + 6 * DAY), creatorRootId: null },
    { id: 3, roomId: 1, kind: 'user', targetUsername: 'Flooder', targetIp: '10.9.0.3', targetFingerprint: 'fp-flood-0000000003', banScope: 'both', actorUsername: 'Abu Fares', createdAt: iso(now - 2 * DAY), expiresAt: iso(now + 3_600_000), creatorRootId: null },
    { id: 4, roomId: 1, kind: 'user', targetUsername: 'Shadow', targetIp: '10.9.0.4', targetFingerprint: null, banScope: 'ip', actorUsername: 'dn_root', createdAt: iso(now - 5 * DAY), expiresAt: null, creatorRootId: 1 },
    { id: 5, roomId: 1, kind: 'user', targetUsername: 'Ghost', targetIp: '10.9.0.5', targetFingerprint: 'fp-ghost-000000000005', banScope: 'device', actorUsername: 'dn_root', createdAt: iso(now - 4 * DAY), expiresAt: iso(now + 30 * DAY), creatorRootId: 1 },
    { id: 6, roomId: 1, kind: 'country', countryCode: 'KP', countryName: 'Korea, North 🇰🇵', actorUsername: 'Abu Fares', createdAt: iso(now - 60 * DAY), expiresAt: null, creatorRootId: null },
    { id: 7, roomId: 6, kind: 'user', targetUsername: 'Noisy', targetIp: '10.9.6.1', targetFingerprint: 'fp-noisy-00000000001', banScope: 'device', actorUsername: 'Hany', createdAt: iso(now - DAY), expiresAt: iso(now - 3_600_000), creatorRootId: null },
  ]

  const eventLogs = []
  const eventActions = ['add_root', 'edit_root', 'ban_user', 'unban_user', 'delete_root', 'room_settings']
  for (let i = 0; i < 12; i++) {
    eventLogs.push({
      id: i + 1,
      familyRootId: 1,
      actor_username: ['dn_root', 'dn_helper'][i % 2],
      action_type: eventActions[i % eventActions.length],
      target_username: ['dn_watch', 'Troll', 'Ghost', 'old_child'][i % 4],
      created_at: iso(now - (i + 1) * 11 * 3_600_000),
    })
  }

  const purchases = [
    { customerId: 1, kind: 'room', refId: 1, date: iso(now - 18 * DAY) },
    { customerId: 1, kind: 'room', refId: 2, date: iso(now - 100 * DAY) },
    { customerId: 1, kind: 'vip_profile', refId: 1, date: iso(now - 60 * DAY) },
    { customerId: 1, kind: 'vip_profile', refId: 2, date: iso(now - 50 * DAY) },
    { customerId: 1, kind: 'root', refId: 1, date: iso(now - 40 * DAY) },
    { customerId: 2, kind: 'room', refId: 3, date: iso(now - 70 * DAY) },
    { customerId: 2, kind: 'vip_profile', refId: 3, date: iso(now - 90 * DAY) },
  ]

  return {
    countries,
    customers,
    rooms,
    roomAccounts,
    roots,
    vipTypes,
    vipProfiles,
    transactions: tx,
    ticketTypes,
    tickets,
    services,
    withdrawalConfig,
    withdrawals: [],
    pauseFlags,
    presence,
    loginLogs,
    adminReports,
    bans,
    eventLogs,
    purchases,
    deviceViews: [],
    deviceLikes: [{ vipId: 3, fingerprint: 'fp-liked-zain-device' }],
    pendingSignups: [],
    broadcasts: [],
  }
}
