export default {
  support: {
    verifyEmail: {
      title: 'Verify your email',
      subtitle: 'We sent a 6-digit code to:',
      codePlaceholder: '000000',
      expiresIn: 'Code expires in',
      resendIn: 'Resend in {n}s',
      resend: 'Send a new code',
      verify: 'Verify',
      codeSentTitle: 'Verification code sent',
      codeSentBody: 'Check your inbox and enter the 6-digit code.',
      codeReusedBody: 'A code was already sent. Enter it or wait for the resend timer.',
      errorCodeFormat: 'Please enter the 6-digit code.',
      errorWrongCode: 'Wrong code. {n} attempts remaining.',
      errorTooMany: 'Too many wrong attempts. Please sign up again.',
      errorExpired: 'The code has expired. Please sign up again.',
      errorNoPending: 'No pending verification. Please sign up again.',
      errorCooldown: 'Please wait before requesting another code.',
      errorSendLimit: 'Too many code requests. Please wait and try again later.',
      errorGeneric: 'Could not verify the code. Please try again.',
    },
  },
}
