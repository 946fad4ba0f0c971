# The environment dialogs of the settings library (filled below).
