// vorn: X-ray absorption spectroscopy analysis.
int main() { return 0; }
