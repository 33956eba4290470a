/* A crypto library that has its first two entries and nothing more. */
const char* OpenSSL_version(int type) { (void)type; return "stub"; }
int OPENSSL_init_crypto(unsigned long long opts, const void* settings) { (void)opts; (void)settings; return 1; }
