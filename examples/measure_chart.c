/* Measures a chart that describes itself in its barcode, and prints the colour of every patch. */
#include <vora.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define STDOUT_FILENO 1
#else
#include <unistd.h>
#endif

static void Fail(void)
{
    fprintf(stderr, "measure_chart: %s\n", VORA_GetOption("ExtendedErrorInformation"));
    exit(EXIT_FAILURE);
}

static void Check(int32_t code)
{
    if (code != VORA_OK)
        Fail();
}

/* A function that answers with a text fails with an empty one. */
static const char* CheckText(const char* text)
{
    if (strlen(text) == 0)
        Fail();
    return text;
}

/* Paints the colour on a terminal: from L*a*b* under D65, by way of XYZ, to sRGB. */
static void PrintSwatch(const float lab[3])
{
    static const double toRgb[3][3] = {
        {3.080, -1.537, -0.543}, {-0.921, 1.876, 0.045}, {0.053, -0.204, 1.151}};
    const double fy = (lab[0] + 16) / 116;
    const double f[3] = {fy + lab[1] / 500, fy, fy - lab[2] / 200};

    printf("  \033[48;2");
    for (int channel = 0; channel < 3; ++channel) {
        double linear = 0;
        for (int i = 0; i < 3; ++i)
            linear += toRgb[channel][i] * (f[i] > 6.0 / 29 ? pow(f[i], 3) : (f[i] - 4.0 / 29) / 7.787);
        printf(";%.0f", 255 * pow(fmin(fmax(linear, 0), 1), 1 / 2.2));
    }
    printf("m      \033[0m");
}

static void PrintRow(int row, int columns)
{
    for (int column = 0; column < columns; ++column) {
        float lab[VORA_TRISTIMULUS_SIZE];
        float density;
        Check(VORA_GetTriStimulus(lab, row, column));
        Check(VORA_GetDensity(&density, row, column));

        printf("%7d %7.2f %7.2f %7.2f %8.3f", column + 1, lab[0], lab[1], lab[2], density);
        if (isatty(STDOUT_FILENO))
            PrintSwatch(lab);
        printf("\n");
    }
}

int main(void)
{
    printf("Instrument %s\n", CheckText(VORA_GetSerialNumber()));

    Check(VORA_SetOption("ChartType", "41"));
    Check(VORA_SetOption("IlluminationCondition", "M2")); /* without UV; there is no default */

    /* Each look for the sheet takes the instrument a moment, so the loop needs no pause. */
    int32_t sheet = VORA_IsChartInserted();
    printf("Feed the chart.\n");
    fflush(stdout);
    while (sheet == VORA_NO_CHART)
        sheet = VORA_IsChartInserted();
    Check(sheet);

    /* The grid is known only after the pre-scan, which reads it from the barcode. */
    Check(VORA_TriggerPreScan());
    const int rows = atoi(CheckText(VORA_GetOption("NumberOfRows")));
    const int columns = atoi(CheckText(VORA_GetOption("NumberOfColumns")));
    printf("Barcode \"%s\": %d rows of %d patches\n", CheckText(VORA_GetBarcodeText()), rows, columns);

    for (int row = 0; row < rows; ++row) {
        if (row % 2 == 0)
            Check(VORA_TriggerMeasurement(0)); /* this row and the next; 1 would measure them all */
        printf("\nRow %d of %d\n  patch      L*      a*      b*  density\n", row + 1, rows);
        PrintRow(row, columns);
        fflush(stdout);
    }

    Check(VORA_SetOption("Reset", "All")); /* closes the instrument */
    return EXIT_SUCCESS;
}
