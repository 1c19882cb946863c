// Intel HEX loading.
