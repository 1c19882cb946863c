// Download progress window.
