#include "base/SiteLists.h"

namespace site {

QStringList schoolDistricts() {
    // The districts of the demo registry; a site lists its own in the setting.
    return {"Kestwick Metropolitan School District",
            "North Kestwick School District",
            "Alder Creek Area School District",
            "Birchfield School District",
            "Cedar Hollow School District",
            "East Marlow School District",
            "Fenwick Valley School District",
            "Granton Area School District",
            "Harlow Springs School District",
            "Lakeshore Consolidated School District",
            "Millbrook School District"};
}

const QStringList& labs() {
    // Alphabetical without regard to case; "KHRC" is the site's own centre.
    static const QStringList labs{
        "Auditory Perception Lab",
        "Auditory Physiology",
        "Balance Disorders",
        "Clinical Sensory Physiology Lab",
        "Cochlear Implant Research Lab",
        "Genetics, Usher Syndrome",
        "Hearing Aid Research Lab",
        "Infant Development Lab",
        "KHRC",
        "Perceptual Development Lab",
        "Physical Acoustics",
        "Psychoacoustics Lab",
        "Speech Physiology",
    };
    return labs;
}

} // namespace site
