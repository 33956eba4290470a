/* An outside program in plain C: loads the library by path with dlopen and
 * uses it through the public header only. */
#define _POSIX_C_SOURCE 200809L

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Vornalis.h"

/* Makes a temporary folder, points the library's data and run folders there, loads the library
   named by the first argument and looks up its exports by name. It then sends an order, an
   instrument and a quote through function pointers. A failed CHECK adds to the shared count and
   the run goes on, while a missing export ends it at once. The exit code is 0 for success, 1 for a
   failed check or load, and 2 when the argument or the folder is lacking. */
static int failures = 0;

/* The do-while makes the macro one statement, so that it takes a semicolon and fits under an if
   without braces. */
#define CHECK(cond)                                              \
  do {                                                           \
    if (!(cond)) {                                               \
      fprintf(stderr, "%s:%d: %s failed\n", __FILE__, __LINE__, #cond); \
      ++failures;                                                \
    }                                                            \
  } while (0)

/* A name added here also needs the count in main raised, which guards against an entry dropped by
   accident. */
static const char *const kExports[] = {
    "putOrder",
    "putOrderPtr",
    "getOrderStatus",
    "putOrderStatus",
    "getOrder",
    "putOrderARM",
    "getOrderCount",
    "getOrderByNum",
    "getOrderById",
    "getOrderByOrderNum",
    "getNextOrder",
    "clearOrderList",
    "putSatisfyOrder",
    "putConfOrder",
    "putDelOrder",
    "getSatisfyOrderStatus",
    "getConfOrderStatus",
    "getDelOrderStatus",
    "getSatisfyOrder",
    "getConfOrder",
    "getDelOrder",
    "putSatisfyOrderStatus",
    "putConfOrderStatus",
    "putDelOrderStatus",
    "putInstrument",
    "getInstrumentCount",
    "getInstrumentByNum",
    "getInstrumentById",
    "getInstrumentByName",
    "getInstrumentByNamePtr",
    "getInstrumentByNin",
    "getPriceFromDohod",
    "getDohodFromPrice",
    "getPriceDohodID",
    "getPriceDohod",
    "putPriceOrDohod",
    "getQuotList",
    "getQuot",
    "getShortQuotListStatus",
    "getInstrForList",
    "putShortQuot",
    "putShortQuotListStatus",
    "putDealARM",
    "getDealCount",
    "getDealByNum",
    "getDealById",
    "getNextDeal",
    "clearDealList",
    "putRepoInfoARM",
    "getRepoInfoCount",
    "getRepoInfoByNum",
    "getRepoInfoById",
    "getRepoInfoByCloseId",
    "putRepoConfirm",
    "getRepoConfirmStatus",
    "getRepoConfirm",
    "putRepoConfirmStatus",
    "putTransitARM",
    "getTransitCount",
    "getTransitByNum",
    "getTransitById",
    "getNextTransit",
    "clearTransitList",
    "putTransit",
    "putTransitPtr",
    "getTransitStatus",
    "getTransit",
    "putTransitStatus",
    "putDealConfirm",
    "getDealConfirmStatus",
    "getDealConfirm",
    "putDealConfirmStatus",
    "putTransitConfirm",
    "getTransitConfirmStatus",
    "getTransitConfirm",
    "putTransitConfirmStatus",
    "getClientVersion",
    "putClientVersion",
    "getDllVersion",
    "getTime",
    "putTime",
    "getDate",
    "putDate",
    "getLoadStatus",
    "putLoadStatus",
    "askFiles",
    "getAskFiles",
    "getFilesStatus",
    "putFilesStatus",
    "setLockWait",
    "getLockMisses",
};

static void *lib;

static void *Sym(const char *name) {
  void *p = dlsym(lib, name);
  /* Calling through a null pointer would crash without telling which name was missing, so the
     program stops here and prints it. */
  if (!p) {
    fprintf(stderr, "missing export %s\n", name);
    exit(1);
  }
  return p;
}

int main(int argc, char **argv) {
  /* mkdtemp writes the final name over the X characters, so this must be an array and not a
     pointer to a literal. */
  char root[] = "/tmp/tradeapi_c_XXXXXX";
  char path[256];
  size_t i;
  if (argc < 2 || !mkdtemp(root))
    return 2;
  snprintf(path, sizeof path, "%s/local", root);
  mkdir(path, 0700);
  /* Both variables are set before the library is loaded, so its tables land in the temporary
     folder and not among the user's own. */
  setenv("LOCALAPPDATA", path, 1);
  snprintf(path, sizeof path, "%s/run", root);
  mkdir(path, 0700);
  setenv("XDG_RUNTIME_DIR", path, 1);

  /* RTLD_NOW resolves the library's undefined functions at once, so one that is lacking fails here
     and not at a later call. RTLD_LOCAL keeps its names out of the global scope. */
  lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    fprintf(stderr, "%s\n", dlerror());
    return 1;
  }
  CHECK(sizeof kExports / sizeof kExports[0] == 91);
  for (i = 0; i < sizeof kExports / sizeof kExports[0]; ++i)
    Sym(kExports[i]);
  CHECK(dlsym(lib, "DllEntryPoint") == NULL);

  {
    /* dlsym gives a plain pointer and the compiler cannot check these casts, so each type has to
       match the header exactly. putOrder takes the whole structure by value, which also tests that
       both sides agree on its size and layout. */
    int32_t (*dllVersion)(void) = (int32_t (*)(void))Sym("getDllVersion");
    uint8_t (*put)(TDllOrder) = (uint8_t (*)(TDllOrder))Sym("putOrder");
    TDllOrder *(*take)(TDllOrder *) = (TDllOrder * (*)(TDllOrder *)) Sym("getOrder");
    void (*answer)(int32_t, int32_t) = (void (*)(int32_t, int32_t))Sym("putOrderStatus");
    int32_t (*query)(int32_t) = (int32_t (*)(int32_t))Sym("getOrderStatus");
    TDllOrder o, got;
    memset(&o, 0, sizeof o);
    o.instrId = 5;
    o.ownOrderNum = 42;
    o.price = 99.5;
    o.quantity = 3;
    memcpy(o.trdAcc, "ACC1", 4);
    CHECK(dllVersion() == VORNALIS_DLL_VERSION);
    CHECK(put(o) == 0);
    CHECK(query(42) == VORNALIS_STATUS_PLACED);
    CHECK(take(&got) == &got);
    CHECK(got.ownOrderNum == 42 && got.price == 99.5 && got.status == VORNALIS_STATUS_TAKEN);
    /* Five bytes are compared: the four copied ones and the zero after them, left by the memset. */
    CHECK(memcmp(got.trdAcc, "ACC1", 5) == 0);
    answer(42, 1700);
    CHECK(query(42) == 1700);
    CHECK(query(42) == VORNALIS_STATUS_NONE);
  }
  {
    uint8_t (*put)(TDllInstrument) = (uint8_t (*)(TDllInstrument))Sym("putInstrument");
    TDllInstrument *(*byName)(TDllInstrument *, const char *) =
        (TDllInstrument * (*)(TDllInstrument *, const char *)) Sym("getInstrumentByName");
    /* Static storage starts zeroed, so the fields not set below are 0 without a memset. */
    static TDllInstrument r, got;
    char code[15] = "KZTO";
    r.instrId = 17;
    memcpy(r.code, "KZTO", 4);
    r.lastPrice = 1.25;
    CHECK(put(r) == 0);
    /* The && makes sure that the look-up has filled got before lastPrice is read from it. */
    CHECK(byName(&got, code)->instrId == 17 && got.lastPrice == 1.25);
  }
  {
    uint8_t (*putQuot)(double, int32_t, int32_t, int32_t, int32_t) =
        (uint8_t (*)(double, int32_t, int32_t, int32_t, int32_t))Sym("putShortQuot");
    TDllQuot *(*getQuot)(TDllQuot *, int32_t) = (TDllQuot * (*)(TDllQuot *, int32_t)) Sym("getQuot");
    TDllQuot q;
    CHECK(putQuot(2.5, 10, 20, 30, 4) == 0);
    CHECK(getQuot(&q, 4) == &q);
    CHECK(q.price == 2.5 && q.buyQty == 10 && q.sellQty == 20 && q.rest == 30);
    /* Position 4 was accepted above; 2000 lies outside the list and must be refused with 1. */
    CHECK(putQuot(2.5, 10, 20, 30, 2000) == 1);
  }

  /* The library is unloaded before the folder with its table files is removed. */
  dlclose(lib);
  {
    char cmd[300];
    snprintf(cmd, sizeof cmd, "rm -rf '%s'", root);
    if (system(cmd) != 0)
      ++failures;
  }
  if (failures)
    fprintf(stderr, "%d checks failed\n", failures);
  return failures ? 1 : 0;
}
