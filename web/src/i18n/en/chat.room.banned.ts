export default {
  room: {
    banned: {
      country: 'Country',
      bannedBy: 'Banned by',
      date: 'Date',
      remain: 'Remaining',
      selectCountry: '— Select country to ban —',
      addCountryBan: 'Add Country Ban',
      noEntries: 'No entries yet.',
      bannedPcs: 'Banned PCs',
      bannedIps: 'Banned IPs',
      countries: 'Countries',
    },
  },
}
