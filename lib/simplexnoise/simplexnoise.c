/* Three-dimensional simplex noise as a small shared library of plain C: raw_noise_3d(x, y, z)
 * returns a value in -1 .. 1 that changes smoothly with the point. The developer tree scene reaches
 * it through its loader at run time, so it stays a library of its own. Pure; any thread once the
 * tables are made (they are made by the first call, which one thread makes). */

#include <math.h>

#define TABLE 256

static unsigned char perm[TABLE * 2];
static int ready = 0;

/* The twelve directions to the midpoints of a cube's edges. */
static const signed char grad3[12][3] = {{1, 1, 0},  {-1, 1, 0},  {1, -1, 0}, {-1, -1, 0},
                                         {1, 0, 1},  {-1, 0, 1},  {1, 0, -1}, {-1, 0, -1},
                                         {0, 1, 1},  {0, -1, 1},  {0, 1, -1}, {0, -1, -1}};

static void make_tables(void) {
    unsigned int state = 0x2545F491u;
    int i;
    for (i = 0; i < TABLE; ++i) perm[i] = (unsigned char)i;
    /* A fixed shuffle: the same field on every machine. */
    for (i = TABLE - 1; i > 0; --i) {
        int j;
        unsigned char t;
        state = state * 1664525u + 1013904223u;
        j = (int)((state >> 8) % (unsigned int)(i + 1));
        t = perm[i];
        perm[i] = perm[j];
        perm[j] = t;
    }
    for (i = 0; i < TABLE; ++i) perm[TABLE + i] = perm[i];
    ready = 1;
}

static int fast_floor(float v) {
    int i = (int)v;
    return v < (float)i ? i - 1 : i;
}

static float corner(int g, float x, float y, float z) {
    float t = 0.6f - x * x - y * y - z * z;
    if (t < 0) return 0;
    t *= t;
    return t * t * (grad3[g][0] * x + grad3[g][1] * y + grad3[g][2] * z);
}

float raw_noise_3d(float x, float y, float z) {
    const float skew = 1.0f / 3.0f;
    const float unskew = 1.0f / 6.0f;
    float s, t, x0, y0, z0, x1, y1, z1, x2, y2, z2, x3, y3, z3, n;
    int i, j, k, i1, j1, k1, i2, j2, k2, ii, jj, kk;
    if (!ready) make_tables();

    /* The cell of the skewed grid, and the point's place in it. */
    s = (x + y + z) * skew;
    i = fast_floor(x + s);
    j = fast_floor(y + s);
    k = fast_floor(z + s);
    t = (float)(i + j + k) * unskew;
    x0 = x - ((float)i - t);
    y0 = y - ((float)j - t);
    z0 = z - ((float)k - t);

    /* Which of the six tetrahedra of the cell holds it. */
    if (x0 >= y0) {
        if (y0 >= z0) { i1 = 1; j1 = 0; k1 = 0; i2 = 1; j2 = 1; k2 = 0; }
        else if (x0 >= z0) { i1 = 1; j1 = 0; k1 = 0; i2 = 1; j2 = 0; k2 = 1; }
        else { i1 = 0; j1 = 0; k1 = 1; i2 = 1; j2 = 0; k2 = 1; }
    } else {
        if (y0 < z0) { i1 = 0; j1 = 0; k1 = 1; i2 = 0; j2 = 1; k2 = 1; }
        else if (x0 < z0) { i1 = 0; j1 = 1; k1 = 0; i2 = 0; j2 = 1; k2 = 1; }
        else { i1 = 0; j1 = 1; k1 = 0; i2 = 1; j2 = 1; k2 = 0; }
    }
    x1 = x0 - (float)i1 + unskew;
    y1 = y0 - (float)j1 + unskew;
    z1 = z0 - (float)k1 + unskew;
    x2 = x0 - (float)i2 + 2.0f * unskew;
    y2 = y0 - (float)j2 + 2.0f * unskew;
    z2 = z0 - (float)k2 + 2.0f * unskew;
    x3 = x0 - 1.0f + 3.0f * unskew;
    y3 = y0 - 1.0f + 3.0f * unskew;
    z3 = z0 - 1.0f + 3.0f * unskew;

    ii = i & (TABLE - 1);
    jj = j & (TABLE - 1);
    kk = k & (TABLE - 1);
    n = corner(perm[ii + perm[jj + perm[kk]]] % 12, x0, y0, z0) +
        corner(perm[ii + i1 + perm[jj + j1 + perm[kk + k1]]] % 12, x1, y1, z1) +
        corner(perm[ii + i2 + perm[jj + j2 + perm[kk + k2]]] % 12, x2, y2, z2) +
        corner(perm[ii + 1 + perm[jj + 1 + perm[kk + 1]]] % 12, x3, y3, z3);
    /* The four corners together stay within about 1/32 either way. */
    n *= 32.0f;
    if (n > 1.0f) n = 1.0f;
    if (n < -1.0f) n = -1.0f;
    return n;
}
