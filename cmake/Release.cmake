# The release this source tree builds: its date and notes. The version is project()'s. The notes go
# into the AppStream metadata and the Debian changelog, one short item a line (the changelog wants
# lines of at most 80 columns).
set(HAMSTER_RELEASE_DATE 2026-12-23)
set(HAMSTER_RELEASE_NOTES
  "First release for Linux desktops, in Japanese and English"
  "Reminders to feed the pet and clean its cage while the game is closed"
  "Pictures of the cage to save or share; four kinds of pet"
  "The notice server, installable as a system service")
