// Application.
