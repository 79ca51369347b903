# Debian packages the library calls; each is added when the code that needs it lands.
